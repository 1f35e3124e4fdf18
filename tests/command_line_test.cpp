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

// Both lists are taken by value and moved on, so a test can pass braces. The other fields of
// RunOptions keep their defaults; a test that needs one of them, such as while_running, fills in
// RunOptions itself.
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
    // The window request stays in the environment while the help is asked for, so status 0 shows
    // that the flag is answered before the display is looked for. The same request with no
    // arguments is refused with status 2 in QuibWithoutADisplay.
    const auto run = RunWith({word}, {"QUIB_VIDEO=window"});
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    // rfind with position 0 can match at index 0 and nowhere else, so this asks whether the output
    // starts with the usage line.
    EXPECT_EQ(run.standard_output.rfind("Usage: quib [OPTION]...\n", 0), 0u) << run.standard_output;
    for (const char* named : {"--scale=auto|integer|fit", "QUIB_SCALE", "--frames=N", "F9", "Photosensitivity"}) {
      EXPECT_NE(run.standard_output.find(named), std::string::npos) << named;
    }
  }
  for (const char* word : {"--version", "-V"}) {
    const auto run = RunWith({word}, {"QUIB_VIDEO=window"});
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    // The three literals are joined at compile time, so QUIB_VERSION has to be a string literal.
    // The exact comparison allows nothing after the newline.
    EXPECT_EQ(run.standard_output, "quib " QUIB_VERSION "\n");
  }
}

struct Refusal {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  // Text that must occur in the one line of standard error. It also goes into the test's name.
  const char* named;
};

class QuibRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(QuibRefuses, WithStatusTwoAndOneLineNamingTheCulprit) {
  TempDir frames;
  std::vector<std::string> env = GetParam().environment;
  // The capture directory goes in by the environment, so the row's own arguments reach the program
  // unchanged. A run that got as far as capturing a frame would leave a file there.
  env.push_back("QUIB_CAPTURE=" + frames.path());
  const auto run = RunWith(GetParam().arguments, env);
  EXPECT_EQ(run.exit_code, 2);
  const auto lines = Lines(run.standard_error);
  // An ASSERT, because lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 1u) << run.standard_error;
  EXPECT_NE(lines[0].find(GetParam().named), std::string::npos) << lines[0];
  EXPECT_EQ(FilesIn(frames.path()), 0u) << "nothing started";
}

// The last two rows put control characters in a value and expect them spelled out: a newline comes
// back as a backslash and an n, which keeps the message on one line, and the escape byte as \x1b.
// Numbers are held to plain digits, so 0x10 is refused, and so is a dot with no digit after it.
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
  // With nothing else given the file's 3 holds; the variable raises it to 4 although the file
  // still says 3; the flag makes it 5 with both others still present.
  const Case cases[] = {{{}, {}, 3}, {{}, {"QUIB_ESCAPE_AFTER=4"}, 4}, {{"--frames=5"}, {"QUIB_ESCAPE_AFTER=4"}, 5}};
  for (const Case& c : cases) {
    // A new directory for each case, or the files of the case before would be counted again.
    TempDir frames;
    std::vector<std::string> env = c.environment;
    env.push_back("XDG_CONFIG_HOME=" + home.path());
    std::vector<std::string> args = c.arguments;
    args.push_back("--capture=" + frames.path());
    const auto run = RunWith(args, env);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(FilesIn(frames.path()), c.frames);
    EXPECT_EQ(run.standard_error, "") << "headless was asked for, in the file";
  }
}

// What follows -- is the demo's, however it looks.
TEST(QuibCommandLine, TheDemoIsGivenTheCommandLineAsWindowsWouldAndRunsHeadlessByFlag) {
  // Before the -- these two words are refused with status 2, as QuibRefuses shows. After it they
  // must pass quib's own parser, and --frames=2 lets the run end by itself.
  const auto run = RunWith({"--headless", "--frames=2", "--", "--bogus", "stray"});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
}

// No display (none named, a DISPLAY with no X server behind it, SDL left with its
// offscreen driver) and no request for headless: refused with status 2 in one line
// naming the display tried and --headless; a window asked for names the request.
// Never a run that shows nothing.
struct NoDisplay {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string line;  // the whole of standard error, or its start when it ends in "..."
};

class QuibWithoutADisplay : public testing::TestWithParam<NoDisplay> {};

TEST_P(QuibWithoutADisplay, RefusesInOneLineNamingTheDisplayAndHeadless) {
  TempDir frames;
  std::vector<std::string> arguments = GetParam().arguments;
  arguments.push_back("--capture=" + frames.path());
  const auto run = RunWith(arguments, GetParam().environment);
  EXPECT_EQ(run.exit_code, 2) << run.standard_error;
  std::string wanted = GetParam().line;
  // The dots mark a line whose end is left open. "quib: no display at DISPLAY=:59999 (..." loses
  // its last three characters and must then be the start of standard error; the reason inside the
  // bracket is free to vary.
  if (wanted.ends_with("...")) {
    wanted.resize(wanted.size() - 3);
    EXPECT_EQ(run.standard_error.rfind(wanted, 0), 0u) << run.standard_error;
  } else {
    EXPECT_EQ(run.standard_error, wanted + "\n");
  }
  // Needed after the comparison by start, which would accept further lines.
  EXPECT_EQ(Lines(run.standard_error).size(), 1u) << run.standard_error;
  EXPECT_EQ(FilesIn(frames.path()), 0u) << "nothing started";
}

// The first row adds nothing to the environment and still expects both display variables unset, so
// it relies on RunQuib not handing down those of the desktop the tests run on. The last row is
// compared whole, which also fixes that a window asked for by name gets no hint about --headless.
INSTANTIATE_TEST_SUITE_P(
    Executable, QuibWithoutADisplay,
    testing::Values(
        NoDisplay{{"--frames=2"},
                  {},
                  "quib: no display: DISPLAY and WAYLAND_DISPLAY are unset; --headless runs without a window"},
        NoDisplay{{"--frames=2"},
                  {std::string("DISPLAY=") + kDeadDisplay},
                  std::string("quib: no display at DISPLAY=") + kDeadDisplay + " (..."},
        NoDisplay{{"--frames=2"},
                  {"DISPLAY=:0", "SDL_VIDEODRIVER=offscreen"},
                  "quib: no display at DISPLAY=:0 (SDL has only its offscreen video driver, which shows nothing); "
                  "--headless runs without a window"},
        NoDisplay{{"--window"},
                  {std::string("DISPLAY=") + kDeadDisplay},
                  std::string("quib: --window asks for a window: no display at DISPLAY=") + kDeadDisplay + " (..."},
        NoDisplay{{"-f"},
                  {std::string("DISPLAY=") + kDeadDisplay},
                  std::string("quib: -f asks for a window: no display at DISPLAY=") + kDeadDisplay + " (..."},
        NoDisplay{{"-w"},
                  {"DISPLAY=:0", "SDL_VIDEODRIVER=offscreen"},
                  "quib: -w asks for a window: no display at DISPLAY=:0 (..."},
        NoDisplay{{},
                  {"QUIB_VIDEO=window"},
                  "quib: QUIB_VIDEO=window asks for a window: no display: DISPLAY and WAYLAND_DISPLAY are unset"}),
    [](const testing::TestParamInfo<NoDisplay>& p) {
      // Three rows have the same arguments, so the environment is added to tell them apart. The
      // joined text holds characters such as - and =, which GoogleTest does not take in a name,
      // hence ParamName.
      std::string what;
      for (const std::string& word : p.param.arguments) what += word;
      for (const std::string& word : p.param.environment) what += word;
      return quibtest::ParamName(p.index, what);
    });

TEST(QuibCommandLine, HeadlessForEverSaysHowToStopAndWhatItShowed) {
  RunOptions options;
  options.arguments = {"--headless", "--refresh=500"};
  // There is no frame limit here, so the run ends by this signal. The wait gives the program time
  // to start and show some frames, about 150 at most in 300 ms at 500 Hz; a SIGINT that came
  // before it was ready to handle one would kill it, and the status would not be 0.
  options.while_running = [](pid_t pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
  };
  const auto run = RunQuib(options);
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  const auto lines = Lines(run.standard_error);
  ASSERT_EQ(lines.size(), 2u) << run.standard_error;
  EXPECT_EQ(lines[0], "quib: showing nothing and running until stopped: Ctrl+C ends it");
  EXPECT_EQ(lines[1].rfind("quib: headless run ended after ", 0), 0u) << lines[1];
  // The line before accepts any count, so a run that was stopped before its first frame is ruled
  // out here.
  EXPECT_NE(lines[1], "quib: headless run ended after 0 frames");
}

}  // namespace
