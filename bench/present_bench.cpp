// quib-present-bench: what showing a flip in a window costs, per present path and
// scale, against a minimal presenter built in here that does the least work for the
// same picture, in one run:
//   surface  quib's surface presenter (video/sdl/surface_presenter.cpp) against a
//            plain nearest-neighbour loop into the window surface (each picture row
//            looked up once per source row and copied for the rows that repeat it),
//            then SDL_UpdateWindowSurface;
//   gpu      quib's renderer presenter against the lookup into a streaming texture of
//            the mode's size, one SDL_RenderCopy with nearest sampling, the present.
// The scales: 1x, 2x, 3x, and the fit at 1440x1080 and 2133x1600 (quib's single area
// pass against the minimal presenter's single nearest pass at that size). The frames
// are the demo's own, rendered here first. Each round runs both presenters over the
// same frames, the order turning each round; the figures are medians of the CPU time
// of this process (Mesa's llvmpipe threads included) per flip, and, given the X
// server's process id, the server's CPU per flip over all the rounds (it copies the
// surface onto the screen). On the surface path the two pictures are held equal at whole multiples
// before anything is timed.
//
// quib-present-bench [--rounds N] [--server-pid PID]   (needs a display: DISPLAY=...)
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/present_frames.h"
#include "bench/timing.h"
#include "video/pixels/scaling.h"
#include "video/sdl/presenter.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrames = 48, kFrameSpacing = 8;

struct Scale {
  const char* name;
  int window_w, window_h;
  bool fit;
};
constexpr Scale kScales[] = {{"1x", 640, 480, false},
                             {"2x", 1280, 960, false},
                             {"3x", 1920, 1440, false},
                             {"fit 1440x1080", 1440, 1080, true},
                             {"fit 2133x1600", 2134, 1600, true}};

struct Frames {
  std::vector<std::vector<uint8_t>> indices;
  uint32_t lookup[256] = {};
  PALETTEENTRY palette[256] = {};
};

int64_t CpuNanoseconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (int64_t{usage.ru_utime.tv_sec} + usage.ru_stime.tv_sec) * 1000000000 +
         (int64_t{usage.ru_utime.tv_usec} + usage.ru_stime.tv_usec) * 1000;
}

// The X server's CPU time (user and system) from /proc, in nanoseconds; 0 unknown.
int64_t ServerCpuNanoseconds(int pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t after_name = line.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = after_name + 2;
  while (at < line.size() && fields.size() < 13) {
    const size_t space = line.find(' ', at);
    fields.push_back(line.substr(at, space - at));
    at = space == std::string::npos ? line.size() : space + 1;
  }
  if (fields.size() < 13) return 0;
  const int64_t ticks = std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());  // utime, stime
  return ticks * 1000000000 / sysconf(_SC_CLK_TCK);
}

// The least a presenter can do, one way per path.
class Minimal {
 public:
  virtual ~Minimal() = default;
  virtual bool Show(const std::vector<uint8_t>& frame, const uint32_t lookup[256], const video::PixelRect& place) = 0;
};

// Nearest neighbour into the window surface: each source row looked up once into the
// first picture row that shows it, the rows after it that show the same source row
// copied from it.
class MinimalSurface final : public Minimal {
 public:
  explicit MinimalSurface(SDL_Window* window) : window_(window) {}
  bool Show(const std::vector<uint8_t>& frame, const uint32_t lookup[256], const video::PixelRect& place) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    if (!colours_built_) {  // the palette in the surface's format: the one palette of the run
      for (int i = 0; i < 256; ++i) {
        colours_[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(lookup[i] >> 16),
                                 static_cast<Uint8>(lookup[i] >> 8), static_cast<Uint8>(lookup[i]));
      }
      colours_built_ = true;
    }
    if (static_cast<int>(columns_.size()) != place.w) {
      columns_.resize(static_cast<size_t>(place.w));
      for (int x = 0; x < place.w; ++x) columns_[static_cast<size_t>(x)] = x * kWidth / place.w;
    }
    auto* origin =
        static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(place.y) * surface->pitch + 4 * place.x;
    int last = -1;
    for (int y = 0; y < place.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(origin + static_cast<ptrdiff_t>(y) * surface->pitch);
      const int source_row = y * kHeight / place.h;
      if (source_row == last) {
        std::memcpy(row, origin + static_cast<ptrdiff_t>(y - 1) * surface->pitch, 4 * static_cast<size_t>(place.w));
        continue;
      }
      const uint8_t* indices = frame.data() + static_cast<ptrdiff_t>(source_row) * kWidth;
      for (int x = 0; x < place.w; ++x) row[x] = colours_[indices[columns_[static_cast<size_t>(x)]]];
      last = source_row;
    }
    return SDL_UpdateWindowSurface(window_) == 0;
  }

 private:
  SDL_Window* window_;
  std::vector<int> columns_;
  uint32_t colours_[256] = {};
  bool colours_built_ = false;
};

// The lookup into a streaming texture of the mode's size, one nearest copy, present.
class MinimalRenderer final : public Minimal {
 public:
  explicit MinimalRenderer(SDL_Renderer* renderer)
      : renderer_(renderer),
        texture_(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)) {
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  ~MinimalRenderer() override {
    if (texture_) SDL_DestroyTexture(texture_);
  }
  bool Show(const std::vector<uint8_t>& frame, const uint32_t lookup[256], const video::PixelRect& place) override {
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) < 0) return false;
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      const uint8_t* indices = frame.data() + static_cast<ptrdiff_t>(y) * kWidth;
      for (int x = 0; x < kWidth; ++x) row[x] = lookup[indices[x]];
    }
    SDL_UnlockTexture(texture_);
    const SDL_Rect target{place.x, place.y, place.w, place.h};
    if (SDL_RenderCopy(renderer_, texture_, nullptr, &target) < 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
};

struct Result {
  double quib_cpu_ms, minimal_cpu_ms, quib_server_ms, minimal_server_ms;
};

video::Frame FrameOf(const Frames& frames, size_t i) {
  return {frames.indices[i].data(), kWidth, kHeight, kWidth, frames.palette, 1};
}

// On the surface path at a whole multiple both presenters must leave the same pixels.
bool SamePicture(SDL_Window* window, video::Presenter& quib, Minimal& minimal, const Frames& frames,
                 const video::PixelRect& place) {
  for (size_t i = 0; i < frames.indices.size(); i += 12) {
    if (!quib.Draw(FrameOf(frames, i), place) || !quib.Show()) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const std::vector<uint8_t> quibs(static_cast<uint8_t*>(surface->pixels),
                                     static_cast<uint8_t*>(surface->pixels) + surface->pitch * surface->h);
    if (!minimal.Show(frames.indices[i], frames.lookup, place)) return false;
    surface = SDL_GetWindowSurface(window);
    if (std::memcmp(quibs.data(), surface->pixels, quibs.size()) != 0) return false;
  }
  return true;
}

bool Measure(bool gpu, const Scale& scale, const Frames& frames, int rounds, int server_pid, Result* result) {
  SDL_Window* window = SDL_CreateWindow("quib-present-bench", 0, 0, scale.window_w, scale.window_h, 0);
  if (!window) return false;
  std::unique_ptr<video::Presenter> quib;
  std::unique_ptr<Minimal> minimal;
  if (gpu) {
    std::string describe;
    bool software = false;
    quib = video::MakeRendererPresenter(window, false, &describe, &software);
    if (quib) minimal = std::make_unique<MinimalRenderer>(SDL_GetRenderer(window));
  } else {
    quib = video::MakeSurfacePresenter(window);
    if (quib) minimal = std::make_unique<MinimalSurface>(window);
  }
  bool ok = quib != nullptr;
  int out_w = 0, out_h = 0;
  ok = ok && quib->DrawableSize(&out_w, &out_h);
  const video::PixelRect place =
      scale.fit ? video::FitRect(kWidth, kHeight, out_w, out_h) : video::IntegerRect(kWidth, kHeight, out_w, out_h);
  if (ok && !gpu && !scale.fit && !SamePicture(window, *quib, *minimal, frames, place)) {
    std::fprintf(stderr, "quib-present-bench: surface %s: quib's picture differs from the minimal one\n", scale.name);
    ok = false;
  }
  std::vector<double> samples[2];  // [quib, minimal], this process's CPU per flip
  int64_t server_ns[2] = {0, 0};   // the X server's over every round: its clock ticks are coarse
  int64_t flips[2] = {0, 0};
  for (int round = -1; ok && round < rounds; ++round) {  // round -1 warms up
    for (int turn = 0; turn < 2 && ok; ++turn) {
      const int who = (round + 1 + turn) % 2;
      const int64_t cpu = CpuNanoseconds(), server = ServerCpuNanoseconds(server_pid);
      for (size_t i = 0; i < frames.indices.size() && ok; ++i) {
        ok = who == 0 ? quib->Draw(FrameOf(frames, i), place) && quib->Show()
                      : minimal->Show(frames.indices[i], frames.lookup, place);
      }
      if (round < 0) continue;
      samples[who].push_back(static_cast<double>(CpuNanoseconds() - cpu) / 1e6 /
                             static_cast<double>(frames.indices.size()));
      server_ns[who] += ServerCpuNanoseconds(server_pid) - server;
      flips[who] += static_cast<int64_t>(frames.indices.size());
    }
  }
  if (ok) {
    *result = {bench::Median(samples[0]), bench::Median(samples[1]),
               static_cast<double>(server_ns[0]) / 1e6 / static_cast<double>(flips[0]),
               static_cast<double>(server_ns[1]) / 1e6 / static_cast<double>(flips[1])};
  }
  minimal.reset();
  quib.reset();
  SDL_DestroyWindow(window);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7, server_pid = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--server-pid") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      server_pid = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: quib-present-bench [--rounds N] [--server-pid PID]\n");
      return 2;
    }
  }
  Frames frames;
  std::string error;
  if (!bench::DemoFrames(kFrames, kFrameSpacing, &frames.indices, frames.lookup, &error)) {
    std::fprintf(stderr, "quib-present-bench: %s\n", error.c_str());
    return 1;
  }
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = frames.lookup[i];
    frames.palette[i] = {static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the window output has it
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    std::fprintf(stderr, "quib-present-bench: SDL_Init: %s\n", SDL_GetError());
    return 77;
  }
  std::printf("quib-present-bench: %d frames a round, median over %d rounds; CPU ms per flip%s\n", kFrames, rounds,
              server_pid > 0 ? " of this process and of the X server" : " of this process");
  std::printf("%-8s %-14s %9s %9s %7s %11s %11s\n", "path", "scale", "quib", "minimal", "ratio", "server quib",
              "server min");
  int status = 0;
  for (bool gpu : {false, true}) {
    for (const Scale& scale : kScales) {
      Result r{};
      if (!Measure(gpu, scale, frames, rounds, server_pid, &r)) {
        std::printf("%-8s %-14s failed: %s\n", gpu ? "gpu" : "surface", scale.name, SDL_GetError());
        status = 1;
        continue;
      }
      std::printf("%-8s %-14s %9.3f %9.3f %7.2f %11.3f %11.3f\n", gpu ? "gpu" : "surface", scale.name, r.quib_cpu_ms,
                  r.minimal_cpu_ms, r.quib_cpu_ms / r.minimal_cpu_ms, r.quib_server_ms, r.minimal_server_ms);
    }
  }
  SDL_Quit();
  return status;
}
