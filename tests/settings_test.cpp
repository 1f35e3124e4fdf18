/*
 * Feeds lists of NAME=VALUE entries straight to settings::Parse, with no command line or settings
 * file involved, and checks the fields or the refusal that comes back. ParseOne is the way in: it
 * ends the list with a null and parses into a fresh Settings, so no test depends on another. Valid
 * entries are compared field by field, while a table of malformed ones must each fail with a
 * one-line message naming the variable. The clip format table is checked against the parser as
 * well, and FrameSelected is tried on a parsed selection.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/clip_formats.h"
#include "support/param_name.h"

namespace {

// ok has no initial value of its own; ParseOne sets it before handing the result back.
struct Parsed {
  bool ok;
  settings::Settings s;
  std::string error;
};

// Takes the list by value so that the closing null can be appended. The vector holds bare
// pointers, so text built at run time must stay alive in a named string until the call is over.
Parsed ParseOne(std::vector<const char*> env) {
  env.push_back(nullptr);
  Parsed p;
  p.ok = settings::Parse(env.data(), &p.s, &p.error);
  return p;
}

// HOME and PATH lack the QUIB_ prefix and are passed over, whereas an unknown name with the
// prefix, such as QUIB_VIDEOS, is refused further down.
TEST(Settings, DefaultsWithNothingSet) {
  const Parsed p = ParseOne({"HOME=/somewhere", "PATH=/bin"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.s.video, "");
  EXPECT_EQ(p.s.escape_after, 0u);
  EXPECT_TRUE(p.s.capture_dir.empty());
  EXPECT_TRUE(p.s.capture_frames.empty());
  EXPECT_EQ(p.s.refresh_hz, 0);
  EXPECT_FALSE(p.s.refresh_host);
  EXPECT_FALSE(p.s.windowed);
  EXPECT_EQ(p.s.scale, settings::Scale::Auto);
  EXPECT_TRUE(p.s.vsync);
  EXPECT_EQ(p.s.present, settings::Present::Auto);
  EXPECT_TRUE(p.s.faults.empty());
  EXPECT_FALSE(p.s.fault_calls);
  EXPECT_TRUE(p.s.record_file.empty());
  EXPECT_EQ(p.s.record_format, settings::RecordFormat::Mp4);
  EXPECT_EQ(p.s.record_scale, 2);
}

TEST(Settings, ReadsEveryVariable) {
  const Parsed p =
      ParseOne({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=60", "QUIB_CAPTURE=frames", "QUIB_CAPTURE_FRAMES=1-5,199,540",
                "QUIB_REFRESH=59.94", "QUIB_WINDOWED=1", "QUIB_SCALE=fit", "QUIB_VSYNC=0", "QUIB_FAULT_CALLS=1",
                "QUIB_PRESENT=surface", "QUIB_FAULT=Flip@3,SetPalette=0x88760096,CreateSurface@2=-2147467259,_lopen"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.s.video, "headless");
  EXPECT_EQ(p.s.escape_after, 60u);
  EXPECT_EQ(p.s.capture_dir, "frames");
  ASSERT_EQ(p.s.capture_frames.size(), 3u);
  EXPECT_EQ(p.s.capture_frames[0].first, 1u);
  EXPECT_EQ(p.s.capture_frames[0].last, 5u);
  // A list entry may be a single number; it begins its own range, here the third.
  EXPECT_EQ(p.s.capture_frames[2].first, 540u);
  EXPECT_DOUBLE_EQ(p.s.refresh_hz, 59.94);
  EXPECT_TRUE(p.s.windowed);
  EXPECT_EQ(p.s.scale, settings::Scale::Fit);
  EXPECT_FALSE(p.s.vsync);
  EXPECT_EQ(p.s.present, settings::Present::Surface);
  EXPECT_TRUE(p.s.fault_calls);
  // The four entries cover the shapes a fault can take: name@call, name=code, both together and
  // the bare name. A missing call means the first one, and a missing code means E_FAIL.
  ASSERT_EQ(p.s.faults.size(), 4u);
  EXPECT_EQ(p.s.faults[0].op, FaultOp::Flip);
  EXPECT_EQ(p.s.faults[0].call, 3u);
  EXPECT_EQ(p.s.faults[0].code, E_FAIL);
  EXPECT_EQ(p.s.faults[1].op, FaultOp::SetPalette);
  EXPECT_EQ(p.s.faults[1].call, 1u);
  // The top bit of 0x88760096 is set, so the stored code is negative as a signed number; the cast
  // compares the bits as they were written.
  EXPECT_EQ(static_cast<uint32_t>(p.s.faults[1].code), 0x88760096u);
  // -2147467259 is 0x80004005 read as a signed 32-bit number, which is E_FAIL, so decimal and
  // hexadecimal spellings reach the same code.
  EXPECT_EQ(p.s.faults[2].code, E_FAIL);
  EXPECT_EQ(p.s.faults[3].op, FaultOp::lopen);
}

TEST(Settings, EachPresentPath) {
  const std::pair<const char*, settings::Present> cases[] = {{"QUIB_PRESENT=auto", settings::Present::Auto},
                                                             {"QUIB_PRESENT=gpu", settings::Present::Gpu},
                                                             {"QUIB_PRESENT=surface", settings::Present::Surface}};
  for (const auto& [entry, present] : cases) {
    const Parsed p = ParseOne({entry});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.s.present, present) << entry;
  }
}

// A clip's format comes from its file's extension, in any case; the record key's
// from QUIB_RECORD_FORMAT.
TEST(Settings, RecordFormats) {
  // The extension is what follows the last dot of the file's own name: the dot in dir.x is ignored
  // and a.b.mp4 is Mp4. png and apng both lead to Apng.
  const std::pair<const char*, settings::RecordFormat> files[] = {
      {"QUIB_RECORD=a.apng", settings::RecordFormat::Apng},
      {"QUIB_RECORD=dir.x/a.PNG", settings::RecordFormat::Apng},
      {"QUIB_RECORD=a.gif", settings::RecordFormat::Gif},
      {"QUIB_RECORD=/tmp/a.WebM", settings::RecordFormat::Webm},
      {"QUIB_RECORD=a.b.mp4", settings::RecordFormat::Mp4}};
  for (const auto& [entry, format] : files) {
    // QUIB_RECORD_FORMAT is gif throughout, so a file format that wrongly followed it would show
    // in the rows that are not gif.
    const Parsed p = ParseOne({entry, "QUIB_RECORD_FORMAT=gif", "QUIB_RECORD_SCALE=4"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.s.record_file_format, format) << entry;
    EXPECT_EQ(p.s.record_format, settings::RecordFormat::Gif);
    EXPECT_EQ(p.s.record_scale, 4);
  }
  EXPECT_EQ(ParseOne({"QUIB_RECORD=x/y.webm"}).s.record_file, "x/y.webm");
}

// Every format has its row, at its own place; each row's word is what
// QUIB_RECORD_FORMAT takes and the record key's extension, and a file ending in its
// extensions, in either case, is recorded in it. No word or extension names two.
TEST(Settings, EveryClipFormatHasItsRow) {
  // Count stands behind the last real format and so equals their number; with the row check in the
  // loop, it catches a format added without its row.
  ASSERT_EQ(settings::ClipFormats().size(), static_cast<size_t>(settings::RecordFormat::Count));
  std::set<std::string> extensions;
  for (size_t i = 0; i < settings::ClipFormats().size(); ++i) {
    const auto format = static_cast<settings::RecordFormat>(i);
    const settings::ClipFormatRow& row = settings::ClipFormatOf(format);
    EXPECT_EQ(row.format, format) << "row " << i;
    // Stops the test on a null name, because the lines below build strings from it.
    ASSERT_NE(row.name, nullptr);
    EXPECT_NE(row.muxer, nullptr) << row.name;
    EXPECT_NE(row.encoder, nullptr) << row.name;
    EXPECT_STREQ(settings::RecordExtension(format), row.name);
    // Kept in a named string because ParseOne is given just a pointer into it.
    const std::string word = std::string("QUIB_RECORD_FORMAT=") + row.name;
    const Parsed named = ParseOne({word.c_str()});
    ASSERT_TRUE(named.ok) << named.error;
    EXPECT_EQ(named.s.record_format, format) << word;
    for (const char* extension : {row.name, row.also}) {
      // A format without a second extension has a null here.
      if (!extension) continue;
      // insert reports false for a value already in the set, which persists across rows, so an
      // extension shared by two formats is caught.
      EXPECT_TRUE(extensions.insert(extension).second) << extension << " names two formats";
      std::string upper = extension;
      // Changes a to z alone, so mp4 becomes MP4 with its digit untouched.
      for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      for (const std::string& file : {std::string("QUIB_RECORD=d.x/c.") + extension, "QUIB_RECORD=c." + upper}) {
        const Parsed p = ParseOne({file.c_str()});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.s.record_file_format, format) << file;
      }
    }
  }
}

TEST(Settings, TheKeysFolders) {
  const Parsed none = ParseOne({});
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(none.s.screenshot_folder, "");
  EXPECT_EQ(none.s.record_folder, "");
  // In a variable the # after a blank is part of the value; an unquoted line in the settings file
  // would be refused for it.
  const Parsed p = ParseOne({"QUIB_SCREENSHOT_FOLDER=shots #1", "QUIB_RECORD_FOLDER=/srv/clips"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.s.screenshot_folder, "shots #1");
  EXPECT_EQ(p.s.record_folder, "/srv/clips");
}

// A code need not be a failure value: a small positive decimal is kept as it is.
TEST(Settings, PositiveFaultCodeAndHostRefresh) {
  const Parsed p = ParseOne({"QUIB_FAULT=DirectDrawCreate=1", "QUIB_REFRESH=host"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.s.faults[0].code, 1);
  EXPECT_TRUE(p.s.refresh_host);
}

struct Refused {
  const char* entry;
  const char* named;  // what the message must name
};

class SettingsRefused : public testing::TestWithParam<Refused> {};

// The entry is parsed alone, so the name in the message can come from nothing else.
TEST_P(SettingsRefused, WithAMessageNamingTheVariable) {
  const Parsed p = ParseOne({GetParam().entry});
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find(GetParam().named), std::string::npos) << p.error;
  EXPECT_EQ(p.error.find('\n'), std::string::npos) << "one line";
}

// Several rows sit right at an edge. 0x1ffffffff needs 33 bits, one more than a code has. "1,,2"
// and "Flip," contain an empty item. In a.mp4/clip the dot belongs to the folder, and .mp4. ends
// in an empty extension. QUIB_RECORD_FORMAT=MP4 is refused although a file's extension may be in
// either case. A scale of 4 is accepted elsewhere, so 5 is just past the top. The bare prefix
// QUIB_ is an unknown name too.
INSTANTIATE_TEST_SUITE_P(
    Malformed, SettingsRefused,
    testing::Values(
        Refused{"QUIB_VIDEO=fullscreen", "QUIB_VIDEO"}, Refused{"QUIB_VIDEO=", "QUIB_VIDEO"},
        Refused{"QUIB_ESCAPE_AFTER=0", "QUIB_ESCAPE_AFTER"}, Refused{"QUIB_ESCAPE_AFTER=-5", "QUIB_ESCAPE_AFTER"},
        Refused{"QUIB_ESCAPE_AFTER=12abc", "QUIB_ESCAPE_AFTER"},
        Refused{"QUIB_ESCAPE_AFTER=99999999999999999999999", "QUIB_ESCAPE_AFTER"},
        Refused{"QUIB_CAPTURE=", "QUIB_CAPTURE"}, Refused{"QUIB_CAPTURE_FRAMES=5-3", "QUIB_CAPTURE_FRAMES"},
        Refused{"QUIB_CAPTURE_FRAMES=0", "QUIB_CAPTURE_FRAMES"},
        Refused{"QUIB_CAPTURE_FRAMES=1,,2", "QUIB_CAPTURE_FRAMES"},
        Refused{"QUIB_CAPTURE_FRAMES=1-", "QUIB_CAPTURE_FRAMES"}, Refused{"QUIB_REFRESH=0", "QUIB_REFRESH"},
        Refused{"QUIB_REFRESH=nan", "QUIB_REFRESH"}, Refused{"QUIB_REFRESH=60hz", "QUIB_REFRESH"},
        Refused{"QUIB_REFRESH=1e9", "QUIB_REFRESH"}, Refused{"QUIB_FAULT=Nothing", "QUIB_FAULT"},
        Refused{"QUIB_FAULT=Flip@0", "QUIB_FAULT"}, Refused{"QUIB_FAULT=Flip=zz", "QUIB_FAULT"},
        Refused{"QUIB_FAULT=Flip,", "QUIB_FAULT"}, Refused{"QUIB_FAULT=Flip=0x1ffffffff", "QUIB_FAULT"},
        Refused{"QUIB_WINDOWED=yes", "QUIB_WINDOWED"}, Refused{"QUIB_SCALE=2", "QUIB_SCALE"},
        Refused{"QUIB_VSYNC=off", "QUIB_VSYNC"}, Refused{"QUIB_PRESENT=opengl", "QUIB_PRESENT"},
        Refused{"QUIB_PRESENT=", "QUIB_PRESENT"}, Refused{"QUIB_VIDEOS=headless", "QUIB_VIDEOS"},
        Refused{"QUIB_RECORD=", "QUIB_RECORD"}, Refused{"QUIB_RECORD=clip.avi", "QUIB_RECORD"},
        Refused{"QUIB_RECORD=clip", "QUIB_RECORD"}, Refused{"QUIB_RECORD=a.mp4/clip", "QUIB_RECORD"},
        Refused{"QUIB_RECORD=.mp4.", "QUIB_RECORD"}, Refused{"QUIB_RECORD_FORMAT=avi", "QUIB_RECORD_FORMAT"},
        Refused{"QUIB_RECORD_FORMAT=MP4", "QUIB_RECORD_FORMAT"}, Refused{"QUIB_RECORD_SCALE=0", "QUIB_RECORD_SCALE"},
        Refused{"QUIB_RECORD_SCALE=5", "QUIB_RECORD_SCALE"}, Refused{"QUIB_RECORD_SCALE=2x", "QUIB_RECORD_SCALE"},
        Refused{"QUIB_SCREENSHOT_FOLDER=", "QUIB_SCREENSHOT_FOLDER"},
        Refused{"QUIB_RECORD_FOLDER=", "QUIB_RECORD_FOLDER"}, Refused{"QUIB_", "QUIB_"}),
    [](const testing::TestParamInfo<Refused>& p) { return quibtest::ParamName(p.index, p.param.entry); });

// Both ends of a range belong to it: with 1-5, frame 5 is selected and 6 is not. The lone 199
// selects that frame and neither neighbour.
TEST(Settings, FrameSelection) {
  const Parsed p = ParseOne({"QUIB_CAPTURE_FRAMES=1-5,199"});
  ASSERT_TRUE(p.ok);
  for (uint64_t f : {1u, 3u, 5u, 199u}) EXPECT_TRUE(settings::FrameSelected(p.s, f)) << f;
  for (uint64_t f : {6u, 198u, 200u}) EXPECT_FALSE(settings::FrameSelected(p.s, f)) << f;
  EXPECT_TRUE(settings::FrameSelected(settings::Settings{}, 123456)) << "no list: every frame";
}

}  // namespace
