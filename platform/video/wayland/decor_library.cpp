// libdecor loaded by name when the compositor draws no decorations.
#include "video/wayland/decor_library.h"

#include "loader/library.h"

namespace video {
namespace {

Decor lib;  // filled by Load()

bool Load(std::string* why_not) {
  // libdecor 0.x's soname; its ABI is the one of the header built against.
  constexpr const char* kSonames[] = {"libdecor-0.so.0"};
  const loader::Symbol symbols[] = {QUIB_DECOR_FUNCTIONS(QUIB_LOADED_FUNCTION)};
  return loader::OpenLibraries(kSonames, symbols, {"libdecor can't be loaded: ", "libdecor-0.so.0 has no "}, why_not);
}

}  // namespace

const Decor* LoadDecor(std::string* why_not) { return loader::LoadOnce<Load>(why_not) ? &lib : nullptr; }

}  // namespace video
