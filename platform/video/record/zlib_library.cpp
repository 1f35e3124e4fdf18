// zlib loaded by name when an APNG clip starts.
#include "video/record/zlib_library.h"

#include "loader/library.h"

namespace video {
namespace {

Zlib lib;  // filled by Load()

bool Load(std::string* why_not) {
  // zlib's soname has been libz.so.1 since 1.0; its ABI is one across 1.x.
  constexpr const char* kSonames[] = {"libz.so.1"};
  const loader::Symbol symbols[] = {QUIB_ZLIB_FUNCTIONS(QUIB_LOADED_FUNCTION)};
  if (!loader::OpenLibraries(kSonames, symbols,
                             {"an APNG clip needs zlib: ", "an APNG clip needs zlib, and the one installed has no "},
                             why_not)) {
    return false;
  }
  // deflateInit2_ refuses a library whose first digit differs from the header's.
  if (lib.zlibVersion()[0] != ZLIB_VERSION[0]) {
    *why_not = std::string("an APNG clip needs zlib 1.x, and the one installed is ") + lib.zlibVersion();
    return false;
  }
  return true;
}

}  // namespace

const Zlib* LoadZlib(std::string* why_not) { return loader::LoadOnce<Load>(why_not) ? &lib : nullptr; }

}  // namespace video
