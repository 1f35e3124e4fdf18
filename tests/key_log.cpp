// quib-key-log: the Wayland output's module opened as the executable opens it, a
// black 640x480 picture presented at the emulated display's rate, and every key
// message it posts written to standard output, one a line:
//   down|up VK repeat|first MILLISECONDS
// (the virtual key in hex; "repeat" for a WM_KEYDOWN with the previous-state bit, a
// held key's repeat; the time on the monotonic clock). "shown" once the first
// picture was presented. Ends with status 0 on Escape's press or a close, 1 when the
// output is lost, 2 when it can't be opened; after 120 s in any case.
//
// What a held key's repeats do in the demo leaves no trace a user sees: this program
// is how tests/scripts/wayland_repeat_xvfb_test.sh reads them off the output.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "video/output.h"
#include "video/window_module.h"

namespace {

bool ended = false;

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

void Posted(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) ended = true;
  if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP) return;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool repeat = down && (static_cast<uint32_t>(lParam) & (1u << 30));
  std::printf("%s 0x%02x %s %lld\n", down ? "down" : "up", static_cast<unsigned>(wParam), repeat ? "repeat" : "first",
              static_cast<long long>(NowMs()));
  std::fflush(stdout);
  if (down && !repeat && wParam == VK_ESCAPE) ended = true;
}

}  // namespace

int main() {
  video::OutputHost host;
  host.post_message = Posted;
  std::string why_not;
  std::unique_ptr<video::Output> output = video::OpenModuleOutput("wayland", host, &why_not);
  if (!output) {
    std::fprintf(stderr, "quib-key-log: no Wayland output: %s\n", why_not.c_str());
    return 2;
  }
  if (output->SetMode(nullptr, "quib key log", 640, 480) != DD_OK) {
    std::fprintf(stderr, "quib-key-log: the mode was refused\n");
    return 2;
  }
  output->WindowVisible(true);
  std::vector<uint8_t> pixels(640 * 480, 0);
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 0});
  const video::Frame frame{pixels.data(), 640, 480, 640, palette.data(), 1};
  const int64_t deadline = NowMs() + 120000;
  bool shown = false;
  while (!ended && NowMs() < deadline) {
    if (output->Present(frame) != DD_OK) return 1;
    if (!shown) {
      std::printf("shown\n");
      std::fflush(stdout);
      shown = true;
    }
    output->PumpEvents(0);
  }
  return 0;
}
