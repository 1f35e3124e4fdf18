// FFmpeg's libraries loaded by name when a recording starts.
#include "video/record/ffmpeg_library.h"

#include "loader/library.h"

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
  constexpr const char* kSonames[] = {kLibraries[0].soname, kLibraries[1].soname, kLibraries[2].soname};
  const loader::Symbol symbols[] = {QUIB_FFMPEG_FUNCTIONS(QUIB_LOADED_FUNCTION)};
  // Each function is in exactly one of the libraries.
  if (!loader::OpenLibraries(kSonames, symbols,
                             {"recording needs FFmpeg's libraries: ",
                              "recording needs FFmpeg's libraries, and the ones installed have no "},
                             why_not)) {
    return false;
  }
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

const Ffmpeg* LoadFfmpeg(std::string* why_not) { return loader::LoadOnce<Load>(why_not) ? &lib : nullptr; }

}  // namespace video
