// zlib, loaded when an APNG clip starts rather than linked: a run that records
// nothing maps it no more than one that captures nothing. The functions the APNG
// writer calls, by name.
#pragma once

#include <zlib.h>

#include <string>

namespace video {

// clang-format off
#define QUIB_ZLIB_FUNCTIONS(X) \
  X(zlibVersion) \
  X(deflateInit2_) \
  X(deflate) \
  X(deflateReset) \
  X(deflateEnd) \
  X(crc32)
// clang-format on

struct Zlib {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define QUIB_ZLIB_MEMBER(name) decltype(&::name) name = nullptr;
  QUIB_ZLIB_FUNCTIONS(QUIB_ZLIB_MEMBER)
#undef QUIB_ZLIB_MEMBER
};

// The library, loaded once for the process; null with the reason (not installed,
// another major version than the build's header, a function missing).
const Zlib* LoadZlib(std::string* why_not);

}  // namespace video
