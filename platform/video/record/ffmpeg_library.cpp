// FFmpeg's libraries loaded by name when a recording starts.
#include "video/record/ffmpeg_library.h"

#include <dlfcn.h>

#ifndef QUIB_LIBAVUTIL_SONAME
#error "the build gives the sonames of FFmpeg's libraries (QUIB_LIBAVUTIL_SONAME, ...) from pkg-config"
#endif

namespace video {
namespace {

struct Library {
  const char* soname;
  unsigned header_major;  // the major version of the headers the build used
};

// In the order they depend on each other. The build took the sonames from the
// pkg-config files beside these headers, so a library of another major version (an
// ABI of its own) is never asked for; the version check catches a stray one.
constexpr Library kLibraries[] = {{QUIB_LIBAVUTIL_SONAME, LIBAVUTIL_VERSION_MAJOR},
                                  {QUIB_LIBAVCODEC_SONAME, LIBAVCODEC_VERSION_MAJOR},
                                  {QUIB_LIBAVFORMAT_SONAME, LIBAVFORMAT_VERSION_MAJOR}};

Ffmpeg lib;  // filled by Load()

bool Load(std::string* why_not) {
  void* handles[3] = {};
  for (int i = 0; i < 3; ++i) {
    handles[i] = dlopen(kLibraries[i].soname, RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      *why_not = std::string("recording needs FFmpeg's libraries: ") + dlerror();
      return false;
    }
  }
  // Each function is looked up in every library; it is in exactly one of them.
#define QUIB_FFMPEG_LOAD(name)                                                              \
  for (void* handle : handles) {                                                            \
    if (!lib.name) lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));    \
  }                                                                                         \
  if (!lib.name) {                                                                          \
    *why_not = "recording needs FFmpeg's libraries, and the ones installed have no " #name; \
    return false;                                                                           \
  }
  QUIB_FFMPEG_FUNCTIONS(QUIB_FFMPEG_LOAD)
#undef QUIB_FFMPEG_LOAD
  const unsigned majors[3] = {lib.avutil_version() >> 16, lib.avcodec_version() >> 16, lib.avformat_version() >> 16};
  for (int i = 0; i < 3; ++i) {
    if (majors[i] != kLibraries[i].header_major) {
      *why_not = std::string("recording needs FFmpeg's libraries of the build's version: ") + kLibraries[i].soname +
                 " is version " + std::to_string(majors[i]);
      return false;
    }
  }
  // Errors are said once, by the recording, in its own words.
  lib.av_log_set_level(AV_LOG_QUIET);
  return true;
}

}  // namespace

const Ffmpeg* LoadFfmpeg(std::string* why_not) {
  static const bool loaded = Load(why_not);
  static const std::string failure = loaded ? "" : *why_not;
  if (!loaded) *why_not = failure;
  return loaded ? &lib : nullptr;
}

}  // namespace video
