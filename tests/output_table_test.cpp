// The outputs' table: an output added by its row alone, as a module the loader finds
// by its name (tests/stub_output_module.cpp, built beside this program as
// quib-stub.so, and quib-mute.so, a copy without quib_open_mute_output), and the
// video setting's values taken from the rows.
#include "outputs/output_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/table.h"
#include "video/output.h"

namespace {

using video::OutputEntry;

// Record gets no context argument, so what it sees has to land in a variable outside any test;
// SetUp empties it before each fixture test.
std::vector<std::vector<LPARAM>> posted;

void Record(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts give all three values one element type, so a test can compare a whole message with a
  // single vector, in the order message, wParam, lParam.
  posted.push_back({static_cast<LPARAM>(message), static_cast<LPARAM>(wParam), lParam});
}

class OutputTableTest : public testing::Test {
 protected:
  void SetUp() override {
    // The current rows are copied before the table is replaced, so the added names come after the
    // built-in ones.
    rows_.assign(video::Outputs().begin(), video::Outputs().end());
    // Rows a run that asks for none never tries, so only --video reaches them.
    rows_.push_back({"stub", "the stub", nullptr, false, false});
    rows_.push_back({"absent", "the absent one", nullptr, false, false});
    rows_.push_back({"mute", "the mute one", nullptr, false, false});
    // This has to precede any Parse in a test, because the video setting accepts only names found
    // in the rows.
    video::SetOutputsForTesting(rows_);
    posted.clear();
  }
  void TearDown() override {
    video::ShutdownOutput();
    // An empty list brings the built-in rows back, which the last test of this file counts on.
    video::SetOutputsForTesting({});
    settings::SetCurrent(settings::Settings{});
  }

  // Opens the output QUIB_VIDEO names, as start-up does; false with the refusal.
  static bool OpenAsked(const char* variable, std::string* error) {
    // Parse sees this one variable and the closing null, so the QUIB_VIDEO of the machine running
    // the tests plays no part.
    const char* environment[] = {variable, nullptr};
    settings::Settings s;
    if (!settings::Parse(environment, &s, error)) return false;
    s.video_from = variable;
    // Opening takes no settings argument, so the parsed ones must be made current first. A failed
    // Parse returns earlier and leaves the current ones alone.
    settings::SetCurrent(s);
    return video::OpenActiveOutput(video::OutputHost{Record, -1}, error);
  }

  std::vector<OutputEntry> rows_;
};

TEST_F(OutputTableTest, AnOutputAddedByItsRowOpensFromItsModuleAndShowsTheFrames) {
  std::string error;
  ASSERT_TRUE(OpenAsked("QUIB_VIDEO=stub", &error)) << error;
  video::Output& output = video::ActiveOutput();
  EXPECT_STREQ(output.Name(), "stub");
  const uint8_t pixels[4] = {77, 1, 2, 3};
  const PALETTEENTRY palette[256] = {};
  EXPECT_EQ(output.Present({pixels, 4, 1, 4, palette, 1}), DD_OK);
  ASSERT_EQ(posted.size(), 1u);
  // One message came back through Record, carrying 77, the first palette index of the frame, which
  // shows the pixels reached the module.
  EXPECT_EQ(posted[0], (std::vector<LPARAM>{WM_USER, 77, 4}));
}

TEST_F(OutputTableTest, AModuleThatCantBeLoadedIsRefusedNamingItsFile) {
  std::string error;
  EXPECT_FALSE(OpenAsked("QUIB_VIDEO=absent", &error));
  // rfind with position 0 matches only at the start, so this checks a prefix and leaves the
  // searched places, which vary by machine, open.
  EXPECT_EQ(error.rfind("quib: QUIB_VIDEO=absent asks for the absent one: the absent module quib-absent.so can't be "
                        "loaded (searched ",
                        0),
            0u)
      << error;
}

TEST_F(OutputTableTest, AModuleWithoutItsEntryIsRefusedNamingTheEntry) {
  std::string error;
  EXPECT_FALSE(OpenAsked("QUIB_VIDEO=mute", &error));
  EXPECT_NE(error.find("quib-mute.so is not this quib's module: it has no quib_open_mute_output"), std::string::npos)
      << error;
}

TEST_F(OutputTableTest, TheVideoSettingTakesTheRowsNamesAndNoOther) {
  std::string error;
  const char* unknown[] = {"QUIB_VIDEO=nosuch", nullptr};
  settings::Settings s;
  EXPECT_FALSE(settings::Parse(unknown, &s, &error));
  std::string names;
  // Builds the list as the refusal words it: commas between names and "or" before the last, as in
  // "wayland, window, headless, stub, absent or mute".
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) names += i + 1 == rows_.size() ? " or " : ", ";
    names += rows_[i].name;
  }
  EXPECT_NE(error.find(names), std::string::npos) << error;
  const char* stub[] = {"QUIB_VIDEO=stub", nullptr};
  ASSERT_TRUE(settings::Parse(stub, &s, &error)) << error;
  EXPECT_EQ(s.video, "stub");
}

// An output of one display's kind (the native Wayland one) is tried only where its
// variable names a display; passed over there, the line that names the output
// chosen says why.
TEST(OutputTable, AnOutputOfOneDisplayIsTriedOnlyThereAndSaysWhyItWasPassedOver) {
  // The absent row stands first, so it is tried before the stub once its variable is set. Its
  // module can't load, and the stub opens instead.
  const OutputEntry rows[] = {{"absent", "the absent one", nullptr, true, true, "QUIB_TEST_ONLY_DISPLAY"},
                              {"stub", "the stub", nullptr, false, true}};
  video::SetOutputsForTesting(rows);
  // An optional keeps an unset variable apart from an empty one, and the string copy outlives the
  // setenv calls below.
  std::optional<std::string> kept[2];
  const char* names[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(names[i])) kept[i] = value;
  }
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":quib-test", 1);
  struct Case {
    const char* only_display;  // null: unset
    bool says_why;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"here", true}}) {
    if (c.only_display) {
      setenv("QUIB_TEST_ONLY_DISPLAY", c.only_display, 1);
    } else {
      unsetenv("QUIB_TEST_ONLY_DISPLAY");
    }
    // Default settings name no output, so the choice falls to the rows.
    settings::SetCurrent(settings::Settings{});
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(video::OpenActiveOutput(video::OutputHost{Record, -1}, &error)) << error;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(video::ActiveOutput().Name(), "stub");
    EXPECT_EQ(said.rfind("quib: video output stub (DISPLAY=:quib-test", 0), 0u) << said;
    // Comparing the search result with says_why checks both ways: the reason must appear when the
    // variable is set and be missing when it isn't.
    EXPECT_EQ(said.find("; no absent output: the absent module quib-absent.so can't be loaded") != std::string::npos,
              c.says_why)
        << said;
    video::ShutdownOutput();
  }
  // The environment belongs to the whole process, so later tests would otherwise see the made-up
  // displays.
  unsetenv("QUIB_TEST_ONLY_DISPLAY");
  for (int i = 0; i < 2; ++i) {
    if (kept[i]) {
      setenv(names[i], kept[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
  video::SetOutputsForTesting({});
}

TEST(OutputTable, HelpShowsTheBuiltInRowsInTheirOrder) {
  std::string values;
  for (const OutputEntry& entry : video::Outputs()) {
    if (!values.empty()) values += '|';
    values += entry.name;
  }
  EXPECT_EQ(values, "wayland|window|headless");
  EXPECT_EQ(settings::FindByName("video")->values, values);
}

}  // namespace
