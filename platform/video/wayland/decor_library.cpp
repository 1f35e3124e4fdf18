// libdecor loaded by name when the compositor draws no decorations.
#include "video/wayland/decor_library.h"

#include <dlfcn.h>

namespace video {
namespace {

// libdecor 0.x's soname; its ABI is the one of the header built against.
constexpr const char kDecorName[] = "libdecor-0.so.0";

Decor lib;  // filled by Load()

bool Load(std::string* why_not) {
  void* library = dlopen(kDecorName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    *why_not = std::string("libdecor can't be loaded: ") + dlerror();
    return false;
  }
#define QUIB_DECOR_LOAD(name)                                            \
  lib.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!lib.name) {                                                       \
    *why_not = std::string(kDecorName) + " has no " #name;               \
    return false;                                                        \
  }
  QUIB_DECOR_FUNCTIONS(QUIB_DECOR_LOAD)
#undef QUIB_DECOR_LOAD
  return true;
}

}  // namespace

const Decor* LoadDecor(std::string* why_not) {
  static std::string failure;
  static const bool loaded = Load(&failure);
  if (!loaded) *why_not = failure;
  return loaded ? &lib : nullptr;
}

}  // namespace video
