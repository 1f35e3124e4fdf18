// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the demo as a close request does, whenever
// they come: before
// the window exists (they wait for it), during set-up, between frames, or while a
// message box is up. The display is given back every time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/shell.h"
#include "ddraw/access.h"
#include "display/surfaces.h"
#include "fault/fault.h"
#include "support/indexed_png.h"
#include "support/param_name.h"
#include "support/run_quib.h"
#include "user/host.h"
#include "video/output.h"

namespace {

enum class Moment {
  BeforeTheWindow,  // the first screen size asked for: the window's own size
  SettingTheMode,   // set-up, the window made but hidden
  FirstFrame,
  FifthFrame,
  SetUpErrorBox,  // the "Error Handler" box of a failed set-up
  FlipErrorBox,   // the box of a failed flip
};

struct Case {
  Moment moment;
  int signal;
  const char* name;
  int status;  // what WinMain must return
  int frames;  // frames shown in all
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// An output that raises the signal at the moment asked for and records what follows.
class SignallingOutput final : public video::Output {
 public:
  explicit SignallingOutput(const Case& c) : case_(c) {}
  const char* Name() const override { return "signalling"; }
  HRESULT SetMode(HWND, const char*, int, int) override {
    ++modes_set;
    RaiseAt(Moment::SettingTheMode);
    return DD_OK;
  }
  void RestoreMode() override { ++modes_restored; }
  HRESULT Present(const video::Frame&) override {
    ++frames;
    if (frames == 1) RaiseAt(Moment::FirstFrame);
    if (frames == 5) RaiseAt(Moment::FifthFrame);
    // A signal that got lost shows as frames beyond the expected, not as a hang.
    if (frames == 30) user::PostHostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    return DD_OK;
  }
  void PumpEvents(int) override {}
  void ShowMessageBox(const char*, const char*) override {
    RaiseAt(Moment::SetUpErrorBox);
    RaiseAt(Moment::FlipErrorBox);
  }
  void ScreenSize(int* width, int* height) override {
    if (!user::ProcessWindow()) RaiseAt(Moment::BeforeTheWindow);
    *width = 640;
    *height = 480;
  }

  int modes_set = 0;
  int modes_restored = 0;
  int frames = 0;
  bool raised = false;

 private:
  void RaiseAt(Moment moment) {
    if (moment != case_.moment || raised) return;
    raised = true;
    raise(case_.signal);
  }
  const Case& case_;
};

// Runs in a child of the test, so that the signal handling, the queue and the effects
// start afresh: WinMain over the signalling output, then the outcome as exit status 0
// (as expected) or 1 with the reason on standard error.
[[noreturn]] void RunDemoAndCheck(const Case& c) {
  user::InstallSignalHandlers();
  user::ResetWindowManager();
  if (c.moment == Moment::SetUpErrorBox) {
    const fault::Fault failing_surface{FaultOp::CreateSurface, 3, E_FAIL};
    fault::Arm(&failing_surface, 1);
  } else if (c.moment == Moment::FlipErrorBox) {
    const fault::Fault failing_flip{FaultOp::Flip, 3, E_FAIL};
    fault::Arm(&failing_flip, 1);
  }
  auto owned = std::make_unique<SignallingOutput>(c);
  SignallingOutput* output = owned.get();
  video::SetOutputForTesting(std::move(owned));

  const int status = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);

  std::fprintf(stderr, "status %d, frames %d, raised %d, modes %d set %d restored, %zu surfaces %zu objects left\n",
               status, output->frames, output->raised, output->modes_set, output->modes_restored,
               ddraw::LiveSurfaceCount(), ddraw::LiveObjectCount());
  const bool released = ddraw::LiveSurfaceCount() == 0 && ddraw::LiveObjectCount() == 0 &&
                        DirectDrawObject == nullptr && output->modes_restored == output->modes_set &&
                        output->modes_set == 1;
  std::_Exit(output->raised && status == c.status && output->frames == c.frames && released ? 0 : 1);
}

class SignalAt : public testing::TestWithParam<Case> {};

TEST_P(SignalAt, EndsTheDemoWithTheDisplayGivenBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunDemoAndCheck(GetParam()), testing::ExitedWithCode(0), "");
}

// Before the window exists the signal waits; once it does, the loop's first look at
// the queue finds the close request, so no frame is drawn. After a frame's signal the
// next look finds it: no further frame. A box of a failed step is the end already:
// the demo ends by that failure's path once the box returns.
INSTANTIATE_TEST_SUITE_P(EveryMoment, SignalAt,
                         testing::Values(Case{Moment::BeforeTheWindow, SIGINT, "before the window, SIGINT", 0, 0},
                                         Case{Moment::BeforeTheWindow, SIGTERM, "before the window, SIGTERM", 0, 0},
                                         Case{Moment::SettingTheMode, SIGINT, "setting the mode, SIGINT", 0, 0},
                                         Case{Moment::SettingTheMode, SIGTERM, "setting the mode, SIGTERM", 0, 0},
                                         Case{Moment::FirstFrame, SIGINT, "first frame, SIGINT", 0, 1},
                                         Case{Moment::FifthFrame, SIGTERM, "fifth frame, SIGTERM", 0, 5},
                                         Case{Moment::SetUpErrorBox, SIGTERM, "set-up error box, SIGTERM", 1, 0},
                                         Case{Moment::SetUpErrorBox, SIGINT, "set-up error box, SIGINT", 1, 0},
                                         Case{Moment::FlipErrorBox, SIGINT, "flip error box, SIGINT", 1, 2},
                                         Case{Moment::FlipErrorBox, SIGTERM, "flip error box, SIGTERM", 1, 2},
                                         Case{Moment::BeforeTheWindow, SIGHUP, "before the window, SIGHUP", 0, 0},
                                         Case{Moment::SettingTheMode, SIGQUIT, "setting the mode, SIGQUIT", 0, 0},
                                         Case{Moment::FirstFrame, SIGHUP, "first frame, SIGHUP", 0, 1},
                                         Case{Moment::FifthFrame, SIGQUIT, "fifth frame, SIGQUIT", 0, 5},
                                         Case{Moment::SetUpErrorBox, SIGHUP, "set-up error box, SIGHUP", 1, 0},
                                         Case{Moment::FlipErrorBox, SIGQUIT, "flip error box, SIGQUIT", 1, 2}),
                         [](const testing::TestParamInfo<Case>& p) {
                           return quibtest::ParamName(p.index, p.param.name);
                         });

constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// True once the process catches the four signals and ignores SIGPIPE: from then on
// they end it cleanly.
bool CatchesSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  unsigned long long caught = 0, ignored = 0;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) caught = std::stoull(line.substr(7), nullptr, 16);
    if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
  }
  unsigned long long wanted = 0;
  for (const int signal : kCloseSignals) wanted |= 1ull << (signal - 1);
  return (caught & wanted) == wanted && (ignored & (1ull << (SIGPIPE - 1))) != 0;
}

// The real executable, headless at 200 flips a second, signalled at random moments from
// the instant it catches signals (its set-up) to well into its frames. It always ends
// by the close path: status 0, nothing said but the output line, and every frame it
// captured complete, numbered from 1 without a gap.
TEST(Signals, AtRandomMomentsEndTheExecutableCleanly) {
  const unsigned seed = std::random_device{}();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  for (int run = 0; run < 12; ++run) {
    const int signal = kCloseSignals[run % 4];
    // A third at once, the rest spread over the first 60 frames.
    const int delay_ms = run % 3 == 0 ? 0 : std::uniform_int_distribution<int>(1, 300)(random);
    SCOPED_TRACE("run " + std::to_string(run) + ": signal " + std::to_string(signal) + " after " +
                 std::to_string(delay_ms) + " ms");
    quibtest::TempDir frames;
    quibtest::RunOptions options;
    options.environment = {"QUIB_VIDEO=headless", "QUIB_REFRESH=200", "QUIB_CAPTURE=" + frames.path()};
    options.timeout_s = 20;
    bool caught = false;
    options.while_running = [&](pid_t pid) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!(caught = CatchesSignals(pid)) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      kill(pid, signal);
    };
    const auto run_result = quibtest::RunQuib(options);
    ASSERT_TRUE(caught);
    EXPECT_FALSE(run_result.timed_out);
    EXPECT_EQ(run_result.signal, 0);
    EXPECT_EQ(run_result.exit_code, 0);
    int shown = 0;
    for (;; ++shown) {
      quibtest::IndexedImage image;
      std::string error;
      if (!quibtest::ReadIndexedPng(frames.Frame(shown + 1), &image, &error)) break;
      EXPECT_EQ(image.width, 640);
    }
    // Without a frame limit a headless run says how to stop it, and at the end what it showed.
    EXPECT_EQ(run_result.standard_error,
              "quib: showing nothing and running until stopped: Ctrl+C ends it\n"
              "quib: headless run ended after " +
                  std::to_string(shown) + " frames\n");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(frames.path())) ++files;
    EXPECT_EQ(files, static_cast<size_t>(shown)) << "a frame missing, or one that can't be read";
    if (HasFailure()) return;
  }
}

}  // namespace
