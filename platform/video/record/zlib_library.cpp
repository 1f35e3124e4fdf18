// zlib loaded by name when an APNG clip starts.
#include "video/record/zlib_library.h"

#include <dlfcn.h>

namespace video {
namespace {

Zlib lib;  // filled by Load()

bool Load(std::string* why_not) {
  // zlib's soname has been libz.so.1 since 1.0; its ABI is one across 1.x.
  void* handle = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *why_not = std::string("an APNG clip needs zlib: ") + dlerror();
    return false;
  }
#define QUIB_ZLIB_LOAD(name)                                                   \
  lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));        \
  if (!lib.name) {                                                             \
    *why_not = "an APNG clip needs zlib, and the one installed has no " #name; \
    return false;                                                              \
  }
  QUIB_ZLIB_FUNCTIONS(QUIB_ZLIB_LOAD)
#undef QUIB_ZLIB_LOAD
  // deflateInit2_ refuses a library whose first digit differs from the header's.
  if (lib.zlibVersion()[0] != ZLIB_VERSION[0]) {
    *why_not = std::string("an APNG clip needs zlib 1.x, and the one installed is ") + lib.zlibVersion();
    return false;
  }
  return true;
}

}  // namespace

const Zlib* LoadZlib(std::string* why_not) {
  static const bool loaded = Load(why_not);
  static const std::string failure = loaded ? "" : *why_not;
  if (!loaded) *why_not = failure;
  return loaded ? &lib : nullptr;
}

}  // namespace video
