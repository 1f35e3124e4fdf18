// quib-bench: the cost of a frame. Four ways of doing one frame's work, measured in
// one run, interleaved, as medians over many rounds:
//   quib   the demo's RenderFrame and flip on the layer, and the window output's
//          palette lookup into a 32-bit picture;
//   sdl    the same fills and copies on SDL2's own 8-bit surfaces, and its 8->ARGB blit;
//   floor  the same number of bytes moved by memset and memcpy alone: a memset per
//          fill, a memcpy per copy, a memcpy of the 32-bit picture for the lookup;
//   write  the floor with the lookup's picture only written (a memset): the lookup
//          reads a quarter of what a memcpy of its picture reads, so this is its floor.
// The operations of the peers are those the demo itself asked for, recorded over one
// whole cycle of the grid, and before anything is timed every recorded frame is
// checked to give the same pixels in quib and in SDL.
//
// quib-bench [--rounds N] [--variant plain|sse2|avx2] [--check | --frames N]
//   --variant  the layer's pixel loops to use instead of the best the processor has
//   --check    the pixel check alone, no timing
//   --frames   N of quib's frames alone after set-up, for profilers, counting the
//              allocations they make (the exit status is 1 when there was any) and
//              timing the set-up and the first frame
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/demo_frame.h"
#include "bench/floor_frame.h"
#include "bench/sdl_frame.h"
#include "bench/timing.h"
#include "cpu/variant.h"
#include "ddraw/blitters.h"
#include "effects/grid.h"

namespace {

using bench::FrameOps;
using bench::kStageCount;
using bench::Stage;
using bench::SurfaceId;

constexpr int kMaxCycle = 1000;  // frames to look for the grid's cycle in

// The first pixel where two views differ, as text; empty when they are equal.
std::string Difference(const ddraw::PixelView& a, const ddraw::PixelView& b) {
  if (a.width != b.width || a.height != b.height) return "sizes differ";
  for (int y = 0; y < a.height; ++y) {
    const uint8_t* ra = a.pixels + static_cast<ptrdiff_t>(y) * a.pitch;
    const uint8_t* rb = b.pixels + static_cast<ptrdiff_t>(y) * b.pitch;
    for (int x = 0; x < a.width; ++x) {
      if (ra[x] != rb[x]) {
        char text[64];
        std::snprintf(text, sizeof text, "(%d, %d): quib %d, sdl %d", x, y, ra[x], rb[x]);
        return text;
      }
    }
  }
  return "";
}

std::string PictureDifference(const uint32_t* a, const uint32_t* b) {
  for (int i = 0; i < 640 * 480; ++i) {
    if (a[i] != b[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d, %d): quib %08x, sdl %08x", i % 640, i / 640, a[i], b[i]);
      return text;
    }
  }
  return "";
}

// Records one frame of the demo and repeats it on the SDL surfaces; every surface a
// frame draws, and its 32-bit picture, must then be equal.
bool RecordAndCompare(int frame, FrameOps* ops, std::string* error) {
  constexpr SurfaceId kCompared[] = {SurfaceId::Video, SurfaceId::Scroll1, SurfaceId::Scroll2, SurfaceId::Front};
  static const char* const kNames[] = {"VideoBuffer", "ScrollSurface1", "ScrollSurface2", "the shown buffer"};
  if (!bench::RecordDemoFrame(ops, error)) return false;
  bench::SdlFrame(*ops);
  std::string d;
  for (size_t i = 0; i < std::size(kCompared) && d.empty(); ++i) {
    d = Difference(bench::DemoPixels(kCompared[i]), bench::SdlPixels(kCompared[i]));
    if (!d.empty()) d = std::string(kNames[i]) + ": " + d;
  }
  if (d.empty()) {
    d = PictureDifference(bench::DemoPicture(), bench::SdlPicture());
    if (!d.empty()) d = "the 32-bit picture: " + d;
  }
  if (!d.empty()) *error = "frame " + std::to_string(frame) + ", " + d;
  return d.empty();
}

// The grid starts at N = 199 once, then runs through a cycle of N from 198 down to 1
// and back up (sprite and strips cost the same in every frame). The frames after the
// first, up to the one that leaves the grid as the first left it, are one cycle.
bool RecordCycle(std::vector<FrameOps>* frames, std::string* error) {
  FrameOps ops;
  if (!RecordAndCompare(1, &ops, error)) return false;
  const int32_t height = GridHeight, shrinking = GridShrinking;
  for (int frame = 2; frame <= kMaxCycle; ++frame) {
    if (!RecordAndCompare(frame, &ops, error)) return false;
    frames->push_back(ops);
    if (GridHeight == height && GridShrinking == shrinking) return true;
  }
  *error = "the grid came back to its start in none of " + std::to_string(kMaxCycle) + " frames";
  return false;
}

enum Contender { kQuib, kSdl, kFloor, kWriteFloor, kContenders };
constexpr const char* kContenderNames[] = {"quib", "sdl", "floor", "write"};

// One contender's frames over the whole cycle; with stage_ns, stage by stage.
void RunCycle(Contender who, const std::vector<FrameOps>& frames, int64_t* stage_ns) {
  for (const FrameOps& ops : frames) {
    switch (who) {
      case kQuib: bench::DemoFrame(stage_ns); break;
      case kSdl: bench::SdlFrame(ops, stage_ns); break;
      case kFloor: bench::FloorFrame(ops, stage_ns); break;
      default: bench::WriteFloorFrame(ops, stage_ns); break;
    }
  }
}

struct Samples {
  std::vector<double> frame_us[kContenders];
  std::vector<double> stage_us[kContenders][kStageCount];
};

// Each round times every contender's whole frames, then every contender's stages, in
// an order that turns by one each round, so no contender always follows the same one.
Samples Measure(const std::vector<FrameOps>& frames, int rounds) {
  Samples samples;
  const double per_frame_us = 1e-3 / static_cast<double>(frames.size());
  for (int who = 0; who < kContenders; ++who) RunCycle(static_cast<Contender>(who), frames, nullptr);  // warm up
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < kContenders; ++turn) {
      const auto who = static_cast<Contender>((round + turn) % kContenders);
      const int64_t start = bench::Now();
      RunCycle(who, frames, nullptr);
      samples.frame_us[who].push_back(static_cast<double>(bench::Now() - start) * per_frame_us);
    }
    for (int turn = 0; turn < kContenders; ++turn) {
      const auto who = static_cast<Contender>((round + turn) % kContenders);
      int64_t stage_ns[kStageCount] = {};
      RunCycle(who, frames, stage_ns);
      for (int s = 0; s < kStageCount; ++s) {
        samples.stage_us[who][s].push_back(static_cast<double>(stage_ns[s]) * per_frame_us);
      }
    }
  }
  return samples;
}

void Report(const std::vector<FrameOps>& frames, const Samples& samples, int rounds) {
  int64_t bytes[kStageCount] = {};
  for (const FrameOps& ops : frames) bench::FloorBytes(ops, bytes);
  std::printf("%-16s %10s %10s %10s %10s %12s\n", "step (us/frame)", "quib", "sdl", "floor", "write", "bytes/frame");
  for (int s = 0; s < kStageCount; ++s) {
    std::printf("%-16s %10.2f %10.2f %10.2f %10.2f %12lld\n", bench::StageName(static_cast<Stage>(s)),
                bench::Median(samples.stage_us[kQuib][s]), bench::Median(samples.stage_us[kSdl][s]),
                bench::Median(samples.stage_us[kFloor][s]), bench::Median(samples.stage_us[kWriteFloor][s]),
                static_cast<long long>(bytes[s] / static_cast<int64_t>(frames.size())));
  }
  double median[kContenders];
  std::printf("whole frames over %d rounds, min / median / max us:", rounds);
  for (int who = 0; who < kContenders; ++who) {
    const std::vector<double>& v = samples.frame_us[who];
    median[who] = bench::Median(v);
    std::printf("  %s %.1f / %.1f / %.1f", kContenderNames[who], *std::min_element(v.begin(), v.end()), median[who],
                *std::max_element(v.begin(), v.end()));
  }
  std::printf("\nframe_us quib=%.1f sdl=%.1f floor=%.1f write=%.1f quib/floor=%.2f quib/write=%.2f sdl/quib=%.2f\n",
              median[kQuib], median[kSdl], median[kFloor], median[kWriteFloor], median[kQuib] / median[kFloor],
              median[kQuib] / median[kWriteFloor], median[kSdl] / median[kQuib]);
}

// quib's frames and nothing else; none of them may allocate. The set-up must have
// been counted allocating, or the count would prove nothing.
int FramesAlone(int count, uint64_t set_up_allocations, int64_t set_up_ns) {
  const uint64_t before = bench::AllocationCount();
  const int64_t start = bench::Now();
  bench::DemoFrame();
  const int64_t first_frame_ns = bench::Now() - start;
  for (int i = 1; i < count; ++i) bench::DemoFrame();
  const uint64_t made = bench::AllocationCount() - before;
  std::printf("quib-bench: set-up took %.2f ms and made %llu allocations; the first frame took %.1f us\n",
              static_cast<double>(set_up_ns) / 1e6, static_cast<unsigned long long>(set_up_allocations),
              static_cast<double>(first_frame_ns) / 1e3);
  std::printf("quib-bench: the %d frames after set-up, pixel loops %s, made %llu allocations\n", count,
              cpu::VariantName(cpu::ActiveVariant()), static_cast<unsigned long long>(made));
  bench::TearDownDemo();
  return made == 0 && set_up_allocations > 0 ? 0 : 1;
}

std::optional<cpu::Variant> VariantNamed(const char* name) {
  for (cpu::Variant v : cpu::kVariants) {
    if (std::strcmp(cpu::VariantName(v), name) == 0) return v;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 31;
  bool check_only = false;
  int frames_alone = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check_only = true;
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      frames_alone = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--variant") == 0 && i + 1 < argc && VariantNamed(argv[i + 1])) {
      if (!cpu::UseVariant(*VariantNamed(argv[++i]))) {
        std::fprintf(stderr, "quib-bench: this processor has no %s\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: quib-bench [--rounds N] [--variant plain|sse2|avx2] [--check | --frames N]\n");
      return 2;
    }
  }

  std::string error;
  const uint64_t before_set_up = bench::AllocationCount();
  const int64_t set_up_start = bench::Now();
  if (!bench::SetUpDemo(&error)) {
    std::fprintf(stderr, "quib-bench: the demo's set-up failed: %s\n", error.c_str());
    return 1;
  }
  if (frames_alone > 0) {
    return FramesAlone(frames_alone, bench::AllocationCount() - before_set_up, bench::Now() - set_up_start);
  }

  ddraw::PixelView start[bench::kSurfaceCount];
  int keys[bench::kSurfaceCount];
  for (int i = 0; i < bench::kSurfaceCount; ++i) {
    start[i] = bench::DemoPixels(static_cast<SurfaceId>(i));
    keys[i] = bench::DemoColourKey(static_cast<SurfaceId>(i));
  }
  if (!bench::SetUpSdl(start, keys, bench::DemoPalette(), &error)) {
    std::fprintf(stderr, "quib-bench: %s\n", error.c_str());
    return 1;
  }
  bench::SetUpFloor(start);

  std::vector<FrameOps> frames;
  if (!RecordCycle(&frames, &error)) {
    std::fprintf(stderr, "quib-bench: quib and sdl differ, %s\n", error.c_str());
    return 1;
  }
  std::printf("quib-bench: %zu frames a round (one cycle of the grid), pixel loops %s\n", frames.size(),
              cpu::VariantName(cpu::ActiveVariant()));
  std::printf(
      "pixels: quib and sdl agree in VideoBuffer, both strips, the shown buffer and the 32-bit picture of "
      "each of the %zu frames\n",
      frames.size());
  if (!check_only) {
    std::printf(
        "floor: a memset per fill and a memcpy per copy of as many bytes, a memcpy of the 32-bit picture for "
        "the lookup; write: the same with the picture only written (a memset)\n");
    Report(frames, Measure(frames, rounds), rounds);
  }

  bench::TearDownSdl();
  bench::TearDownDemo();
  return 0;
}
