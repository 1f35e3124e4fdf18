// The real executable, run as a user runs it: start-up, the Escape path, and every
// set-up step made to fail through QUIB_FAULT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/param_name.h"
#include "support/run_quib.h"

namespace {

using quibtest::FilesIn;
using quibtest::Lines;
using quibtest::RunQuib;
using quibtest::TempDir;

// The frame limit keeps standard error empty as well as ending the run: the signal tests show that
// a headless run without one prints how to stop it and how many frames it showed.
TEST(Shell, EscapeAfterSixtyFramesEndsCleanly) {
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=60"});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "") << "headless was asked for: nothing to say";
}

TEST(Shell, EscapeEndsTheDemoRightAfterTheFlipThatQueuedIt) {
  TempDir frames;
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=5", "QUIB_CAPTURE=" + frames.path()});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  // The count rules out a sixth frame after the Escape, and the check for frame 5 rules out
  // numbering that starts at 0, which would also leave five files.
  EXPECT_EQ(FilesIn(frames.path()), 5u);
  EXPECT_TRUE(std::filesystem::exists(frames.Frame(5)));
}

// Exit status 2 marks a refused setting, while a failed set-up step or flip ends with 1. The
// capture folder given here exists, so the one bad value is the word where a number belongs.
TEST(Shell, ABadSettingIsRefusedBeforeAnythingStarts) {
  TempDir frames;
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=soon", "QUIB_CAPTURE=" + frames.path()});
  EXPECT_EQ(run.exit_code, 2);
  const auto lines = Lines(run.standard_error);
  // This must be an ASSERT: the next line reads lines[0], which does not exist if the run printed
  // nothing.
  ASSERT_EQ(lines.size(), 1u) << run.standard_error;
  EXPECT_NE(lines[0].find("QUIB_ESCAPE_AFTER"), std::string::npos);
  EXPECT_EQ(FilesIn(frames.path()), 0u);
}

TEST(Shell, ACaptureFolderWhoseParentIsMissingIsRefused) {
  TempDir parent;
  // Only the temporary folder exists. Its subfolder "none" does not, so the capture folder's own
  // parent is missing.
  const auto run =
      RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=1", "QUIB_CAPTURE=" + parent.path() + "/none/frames"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.standard_error.find("QUIB_CAPTURE"), std::string::npos) << run.standard_error;
}

struct SetUpFailure {
  // Takes the form name, then optionally @n for the nth call and =value for the result it gives.
  // Without a value the result is 0x80004005, as the GetCaps row shows.
  const char* fault;
  const char* message;  // the "Error Handler" line's text
};

class FailedSetUp : public testing::TestWithParam<SetUpFailure> {};

// Exactly that step's message in the box, no frame shown, exit status 1.
TEST_P(FailedSetUp, ShowsTheStepsMessageAndShowsNoFrame) {
  TempDir frames;
  // The Escape after three frames is a backstop: if the fault were never met, the run would end
  // with status 0 and leave frames behind, failing the checks below instead of running on.
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=3", "QUIB_CAPTURE=" + frames.path(),
                            std::string("QUIB_FAULT=") + GetParam().fault});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1) << run.standard_error;
  const auto lines = Lines(run.standard_error);
  ASSERT_EQ(lines.size(), 1u) << run.standard_error;
  EXPECT_EQ(lines[0], std::string("Error Handler: ") + GetParam().message);
  EXPECT_EQ(FilesIn(frames.path()), 0u);
}

// The @n of CreateSurface follows the order in which set-up makes its surfaces, sprite first and
// primary seventh, so reordering them means reordering these rows. The two rows with =1 show that
// the first two calls fail on a positive result too. The value -1 is printed as its 32 bits,
// 0xffffffff.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, FailedSetUp,
    testing::Values(SetUpFailure{"DirectDrawCreate", "Couldn't create DirectDraw object."},
                    SetUpFailure{"DirectDrawCreate=1", "Couldn't create DirectDraw object."},
                    SetUpFailure{"SetCooperativeLevel", "Couldn't set cooperative level."},
                    SetUpFailure{"SetCooperativeLevel=1", "Couldn't set cooperative level."},
                    SetUpFailure{"SetDisplayMode=0x88760078", "Couldn't set display mode."},
                    SetUpFailure{"GetCaps", "Couldn't get video card capabilities. Error = 0x80004005"},
                    SetUpFailure{"CreateSurface@1", "Couldn't create sprite surface. Error = 0x80004005"},
                    SetUpFailure{"CreateSurface@2=0x8007000e", "Couldn't create font surface. Error = 0x8007000e"},
                    SetUpFailure{"CreateSurface@3", "Couldn't create offscreen video buffer. Error = 0x80004005"},
                    SetUpFailure{"CreateSurface@4", "Couldn't create offscreen scroll surface 1. Error = 0x80004005"},
                    SetUpFailure{"CreateSurface@5", "Couldn't create offscreen scroll surface 2. Error = 0x80004005"},
                    SetUpFailure{"CreateSurface@6=-1", "Couldn't create offscreen pattern. Error = 0xffffffff"},
                    SetUpFailure{"CreateSurface@7=0x88760096", "Couldn't create primary surface. Error = 0x88760096"},
                    SetUpFailure{"GetAttachedSurface=0x887600ff", "Couldn't find the back buffer. Error = 0x887600ff"}),
    [](const testing::TestParamInfo<SetUpFailure>& p) { return quibtest::ParamName(p.index, p.param.fault); });

// Only the first two calls must give exactly 0: a positive result of any later call
// is a success.
TEST(Shell, PositiveResultsOfLaterCallsAreSuccesses) {
  // Three frames are enough to reach the second flip, so every fault listed here is met before the
  // Escape.
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=3",
                            "QUIB_FAULT=SetDisplayMode=1,GetCaps=2,CreateSurface@3=1,CreateSurface@7=1,"
                            "GetAttachedSurface=1,Flip@2=1"});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
}

TEST(Shell, AFailedFlipEndsWithItsMessageAndStatusOne) {
  TempDir frames;
  // The Escape at 100 lies far beyond the fifth flip, so only the failure can end this run.
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=100", "QUIB_CAPTURE=" + frames.path(),
                            "QUIB_FAULT=Flip@5=0x887601c2"});
  EXPECT_EQ(run.exit_code, 1) << run.standard_error;
  const auto lines = Lines(run.standard_error);
  ASSERT_EQ(lines.size(), 1u) << run.standard_error;
  EXPECT_EQ(lines[0], "Error Handler: Unable to flip video buffers");
  EXPECT_EQ(FilesIn(frames.path()), 4u) << "the failed fifth flip shows nothing";
}

}  // namespace
