// quib-record-bench [FRAMES [--live]]: what recording costs, each format, against the frame's
// own composition in the same run. The demo is set up in this process; each frame
// is composed and flipped (timed), then handed to the clip encoder on this thread
// (timed: the wall clock, and the process's processor time, which counts the
// encoder's own threads), as the recording's worker would. The same frames are also
// written as capture writes them (one indexed PNG each), so each clip's bytes a second
// stand beside capture's. A line per format:
//   record FORMAT frames=N compose_us=C encode_us=E encode_cpu_us=P cost/compose=E/C
//          cpu/compose=P/C clip_KB_s=B capture_KB_s=K clip/capture=B/K
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/demo_frame.h"
#include "bench/timing.h"
#include "video/png/png.h"
#include "video/record/clip_encoder.h"

namespace {

int64_t ProcessorNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

off_t SizeOf(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? info.st_size : 0;
}

struct Format {
  const char* name;
  video::ClipFormat format;
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  // --live: the encoders as a window's clip sets them (video/record/clip_encoder.h).
  const bool live = argc > 2 && std::string(argv[2]) == "--live";
  std::string error;
  if (frames <= 0 || !bench::SetUpDemo(&error)) {
    std::fprintf(stderr, "quib-record-bench: %s\n", frames <= 0 ? "FRAMES is a whole number" : error.c_str());
    return 2;
  }
  char folder[] = "/tmp/quib-record-bench-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  const Format formats[] = {{"apng", video::ClipFormat::Apng},
                            {"gif", video::ClipFormat::Gif},
                            {"webm", video::ClipFormat::Webm},
                            {"mp4", video::ClipFormat::Mp4}};
  bool captured = false;
  double capture_bytes = 0;
  for (const Format& f : formats) {
    const std::string path = std::string(folder) + "/clip." + f.name;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const video::ClipParams params{f.format, 640, 480, 2, 60, live};
    std::unique_ptr<video::ClipEncoder> encoder = fd >= 0 ? video::OpenClipEncoder(params, fd, &error) : nullptr;
    if (!encoder) {
      std::fprintf(stderr, "quib-record-bench: %s: %s\n", f.name, error.c_str());
      return 1;
    }
    int64_t compose_ns = 0, encode_ns = 0, encode_cpu_ns = 0;
    for (int i = 0; i < frames; ++i) {
      const int64_t start = bench::Now();
      bench::DemoFrame();
      compose_ns += bench::Now() - start;
      const ddraw::PixelView front = bench::DemoPixels(bench::SurfaceId::Front);
      const int64_t encode_start = bench::Now(), cpu_start = ProcessorNs();
      if (!encoder->Add({front.pixels, front.pitch, bench::DemoPalette(), static_cast<uint64_t>(i)}, &error)) {
        std::fprintf(stderr, "quib-record-bench: %s: %s\n", f.name, error.c_str());
        return 1;
      }
      encode_ns += bench::Now() - encode_start;
      encode_cpu_ns += ProcessorNs() - cpu_start;
      if (!captured) {
        // What --capture writes for the same frame, at its compression.
        const std::string png = std::string(folder) + "/frame.png";
        const int png_fd = open(png.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (png_fd >= 0 && video::WriteIndexedPng(png_fd, front.pixels, front.width, front.height, front.pitch,
                                                  bench::DemoPalette(), &error)) {
          capture_bytes += static_cast<double>(SizeOf(png_fd));
        }
        if (png_fd >= 0) close(png_fd);
        unlink(png.c_str());
      }
    }
    const int64_t finish_start = bench::Now(), finish_cpu = ProcessorNs();
    if (!encoder->Finish(&error)) {
      std::fprintf(stderr, "quib-record-bench: %s: %s\n", f.name, error.c_str());
      return 1;
    }
    encode_ns += bench::Now() - finish_start;
    encode_cpu_ns += ProcessorNs() - finish_cpu;
    captured = true;
    const double seconds = frames / 60.0;
    const double clip_kb_s = static_cast<double>(SizeOf(fd)) / 1024 / seconds;
    const double capture_kb_s = capture_bytes / 1024 / seconds;
    const double compose_us = static_cast<double>(compose_ns) / 1000 / frames;
    const double encode_us = static_cast<double>(encode_ns) / 1000 / frames;
    const double cpu_us = static_cast<double>(encode_cpu_ns) / 1000 / frames;
    std::printf(
        "record %s frames=%d compose_us=%.0f encode_us=%.0f encode_cpu_us=%.0f cost/compose=%.0f cpu/compose=%.0f "
        "clip_KB_s=%.0f capture_KB_s=%.0f clip/capture=%.2f\n",
        f.name, frames, compose_us, encode_us, cpu_us, encode_us / compose_us, cpu_us / compose_us, clip_kb_s,
        capture_kb_s, clip_kb_s / capture_kb_s);
    std::fflush(stdout);
    close(fd);
    unlink(path.c_str());
  }
  rmdir(folder);
  bench::TearDownDemo();
  return 0;
}
