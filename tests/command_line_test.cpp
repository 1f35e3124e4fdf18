// The real executable's command line, settings file and display detection, as a user
// meets them.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/param_name.h"
#include "support/run_quib.h"

namespace {

using quibtest::FilesIn;
using quibtest::Lines;
using quibtest::RunOptions;
using quibtest::RunQuib;
using quibtest::TempDir;

quibtest::RunResult RunWith(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
  RunOptions options;
  options.arguments = std::move(arguments);
  options.environment = std::move(environment);
  return RunQuib(options);
}

// A display number no X server listens on, as a stale DISPLAY after ssh names one.
constexpr const char* kDeadDisplay = ":59999";

TEST(QuibCommandLine, HelpAndVersionPrintAndOpenNothing) {
  // A window asked for without a display would be refused: nothing may get that far.
  for (const char* word : {"--help", "-h"}) {
    const auto run = RunWith({word}, {"QUIB_VIDEO=window"});
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.standard_output.rfind("Usage: quib [OPTION]...\n", 0), 0u) << run.standard_output;
    for (const char* named : {"--scale=auto|integer|fit", "QUIB_SCALE", "--frames=N", "F9", "Photosensitivity"}) {
      EXPECT_NE(run.standard_output.find(named), std::string::npos) << named;
    }
  }
  for (const char* word : {"--version", "-V"}) {
    const auto run = RunWith({word}, {"QUIB_VIDEO=window"});
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.standard_output, "quib " QUIB_VERSION "\n");
  }
}

struct Refusal {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  const char* named;
};

class QuibRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(QuibRefuses, WithStatusTwoAndOneLineNamingTheCulprit) {
  TempDir frames;
  std::vector<std::string> env = GetParam().environment;
  env.push_back("QUIB_CAPTURE=" + frames.path());
  const auto run = RunWith(GetParam().arguments, env);
  EXPECT_EQ(run.exit_code, 2);
  const auto lines = Lines(run.standard_error);
  ASSERT_EQ(lines.size(), 1u) << run.standard_error;
  EXPECT_NE(lines[0].find(GetParam().named), std::string::npos) << lines[0];
  EXPECT_EQ(FilesIn(frames.path()), 0u) << "nothing started";
}

INSTANTIATE_TEST_SUITE_P(
    Executable, QuibRefuses,
    testing::Values(Refusal{{"--bogus"}, {}, "unknown option --bogus"}, Refusal{{"-z"}, {}, "-z"},
                    Refusal{{"--scale=huge"}, {}, "--scale=huge"}, Refusal{{"--refresh=0x10"}, {}, "--refresh=0x10"},
                    Refusal{{"--frames=-1"}, {}, "--frames=-1"}, Refusal{{"stray"}, {}, "\"stray\""},
                    Refusal{{}, {"QUIB_REFRESH=1."}, "QUIB_REFRESH=1."},
                    Refusal{{}, {"QUIB_CAPTURE_FRAMES=1\n2"}, "QUIB_CAPTURE_FRAMES=1\\n2"},
                    Refusal{{"--headless"}, {"QUIB_VSYNC=\x1b[2J"}, "QUIB_VSYNC=\\x1b[2J"}),
    [](const testing::TestParamInfo<Refusal>& p) { return quibtest::ParamName(p.index, p.param.named); });

TEST(QuibCommandLine, AMalformedSettingsLineIsRefusedWithFileAndLine) {
  TempDir home;
  std::filesystem::create_directory(home.path() + "/quib");
  const std::string file = home.path() + "/quib/quib.conf";
  std::ofstream(file) << "# mine\nscale = fit\nrefresh = fast\n";
  const auto run = RunWith({"--headless", "--frames=1"}, {"XDG_CONFIG_HOME=" + home.path()});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.standard_error, "quib: " + file +
                                    ":3: refresh = fast is not valid: want a rate in Hz from 1 to "
                                    "1000 (digits, maybe a dot and more digits), or host\n");
}

// Frames captured tell which of the three gave the frame limit.
TEST(QuibCommandLine, AFlagBeatsTheEnvironmentWhichBeatsTheFile) {
  TempDir home;
  std::filesystem::create_directory(home.path() + "/quib");
  std::ofstream(home.path() + "/quib/quib.conf") << "frames = 3\nvideo = headless\n";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    size_t frames;
  };
  const Case cases[] = {{{}, {}, 3}, {{}, {"QUIB_ESCAPE_AFTER=4"}, 4}, {{"--frames=5"}, {"QUIB_ESCAPE_AFTER=4"}, 5}};
  for (const Case& c : cases) {
    TempDir frames;
    std::vector<std::string> env = c.environment;
    env.push_back("XDG_CONFIG_HOME=" + home.path());
    std::vector<std::string> args = c.arguments;
    args.push_back("--capture=" + frames.path());
    const auto run = RunWith(args, env);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(FilesIn(frames.path()), c.frames);
    EXPECT_EQ(run.standard_error,
              "quib: video output headless (video = headless in " + home.path() + "/quib/quib.conf)\n");
  }
}

TEST(QuibCommandLine, TheDemoIsGivenTheCommandLineAsWindowsWouldAndRunsHeadlessByFlag) {
  const auto run = RunWith({"--headless", "--frames", "2"});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "quib: video output headless (--headless)\n");
}

// A DISPLAY with no X server behind it, or SDL left with its offscreen driver: no
// display. Headless with a message, or status 2 naming the display when a window
// was asked for; never a window that shows nothing.
TEST(QuibCommandLine, ADisplayWithNoServerIsNoDisplay) {
  const std::string display = kDeadDisplay;
  const auto quiet = RunWith({"--frames=2"}, {"DISPLAY=" + display});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.standard_error;
  const auto lines = Lines(quiet.standard_error);
  ASSERT_EQ(lines.size(), 1u) << quiet.standard_error;
  EXPECT_EQ(lines[0].rfind("quib: video output headless (no display at DISPLAY=" + display, 0), 0u) << lines[0];

  for (const std::vector<std::string>& asked : {std::vector<std::string>{"--window"}, std::vector<std::string>{"-f"}}) {
    const auto refused = RunWith(asked, {"DISPLAY=" + display});
    EXPECT_EQ(refused.exit_code, 2) << refused.standard_error;
    EXPECT_NE(refused.standard_error.find("asks for a window, but there is no display at DISPLAY=" + display),
              std::string::npos)
        << refused.standard_error;
    EXPECT_EQ(Lines(refused.standard_error).size(), 1u) << refused.standard_error;
  }
  const auto env_asked = RunWith({}, {"QUIB_VIDEO=window"});
  EXPECT_EQ(env_asked.exit_code, 2);
  EXPECT_NE(env_asked.standard_error.find("QUIB_VIDEO=window asks for a window, but there is no display at no DISPLAY"),
            std::string::npos)
      << env_asked.standard_error;
}

TEST(QuibCommandLine, SdlsOffscreenDriverIsNoDisplay) {
  const auto quiet = RunWith({"--frames=2"}, {"DISPLAY=:0", "SDL_VIDEODRIVER=offscreen"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.standard_error;
  EXPECT_NE(quiet.standard_error.find("video output headless (no display at DISPLAY=:0: SDL has only its offscreen"),
            std::string::npos)
      << quiet.standard_error;
  const auto refused = RunWith({"-w"}, {"DISPLAY=:0", "SDL_VIDEODRIVER=offscreen"});
  EXPECT_EQ(refused.exit_code, 2) << refused.standard_error;
}

TEST(QuibCommandLine, HeadlessForEverSaysHowToStopAndWhatItShowed) {
  RunOptions options;
  options.arguments = {"--headless", "--refresh=500"};
  options.while_running = [](pid_t pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
  };
  const auto run = RunQuib(options);
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  const auto lines = Lines(run.standard_error);
  ASSERT_EQ(lines.size(), 3u) << run.standard_error;
  EXPECT_EQ(lines[1], "quib: showing nothing and running until stopped: Ctrl+C ends it");
  EXPECT_EQ(lines[2].rfind("quib: headless run ended after ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2], "quib: headless run ended after 0 frames");
}

}  // namespace
