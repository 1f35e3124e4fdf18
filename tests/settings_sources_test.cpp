// Settings from the command line, the environment and the settings file: each option
// reaches its setting, one precedence, and every refusal names its culprit on one line.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/help.h"
#include "settings/settings.h"
#include "settings/shown.h"
#include "settings/table.h"
#include "support/param_name.h"
#include "support/run_quib.h"

namespace {

// Holds what one settings::Read call produced. Read writes s, action and error through pointers,
// so on a refusal they keep these defaults except where Read changed them; tests look at s and
// action after checking ok.
struct Outcome {
  bool ok = false;
  settings::Settings s;
  settings::Action action = settings::Action::Run;
  std::string error;
};

// argv after the program's name; the environment as NAME=VALUE.
Outcome ReadAll(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  // The name goes in before the c_str() pointers are taken: an insert can reallocate the vector
  // and move its strings, which would leave pointers taken earlier dangling.
  args.insert(args.begin(), "quib");
  std::vector<const char*> argv, envp;
  for (const auto& a : args) argv.push_back(a.c_str());
  // args.size() leaves this null out, just as argc does for main: {"-w"} is passed as argc 2 with
  // argv {"quib", "-w", nullptr}.
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(e.c_str());
  // No count goes with the environment, so this null is the one thing that ends it, even when env
  // is empty.
  envp.push_back(nullptr);
  Outcome o;
  o.ok = settings::Read(static_cast<int>(args.size()), argv.data(), envp.data(), &o.s, &o.action, &o.error);
  return o;
}

// A settings file in a folder laid out as $XDG_CONFIG_HOME is.
class ConfigHome {
 public:
  // create_directory makes a single level, so dir_ has to exist already. It does: members are
  // constructed before this body runs.
  explicit ConfigHome(const std::string& text) {
    std::filesystem::create_directory(dir_.path() + "/quib");
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // closed before a test calls Read. Binary mode keeps line ends and odd bytes exactly as the
    // case spells them.
    std::ofstream(dir_.path() + "/quib/quib.conf", std::ios::binary) << text;
  }
  // Names the folder above quib/, not the file itself: the reader has to add /quib/quib.conf on
  // its own.
  std::string Variable() const { return "XDG_CONFIG_HOME=" + dir_.path(); }
  // Error messages are compared against this same spelling of the path.
  std::string File() const { return dir_.path() + "/quib/quib.conf"; }

 private:
  quibtest::TempDir dir_;
};

// One row for EachOption. holds is a plain function pointer, so the lambdas in the table can
// capture nothing; it is called on the settings read and again on untouched defaults.
struct OptionCase {
  const char* arguments;  // one or two words, a blank between
  bool (*holds)(const settings::Settings& s);
};

// Splits at each single blank, so two blanks in a row, or one at the end, give an empty word, and
// an empty text gives one empty word. For "--frames 7" the blank is at 8: "--frames" is taken,
// start becomes 9, and the last find returns npos.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t blank = text.find(' ', start);
    // On the last word blank is npos, so the count is huge; substr cuts it down to what is left of
    // the text.
    words.push_back(text.substr(start, blank - start));
    // Needed before the step below: npos + 1 wraps to 0 and the loop would start over without end.
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return words;
}

class EachOption : public testing::TestWithParam<OptionCase> {};

// The predicate must hold for what was read and fail for a default Settings. A case that asks for
// a value which is already the default therefore fails here, rather than passing without testing
// its option.
TEST_P(EachOption, ReachesTheSettingItNames) {
  const Outcome o = ReadAll(Words(GetParam().arguments));
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.action, settings::Action::Run);
  EXPECT_TRUE(GetParam().holds(o.s));
  EXPECT_FALSE(GetParam().holds(settings::Settings{})) << "the default must differ, or the case shows nothing";
}

using S = const settings::Settings&;
// Some rows hinge on a second field. windowed is false by default, so for --fullscreen it is video
// == "window" that proves the option arrived. --window picks the window video as well, while
// --window=1 sets windowed alone and leaves video empty. --capture-frames comes with --capture
// because it is refused alone, and "1-5,9" must give two ranges, the second starting at 9.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, EachOption,
    testing::Values(OptionCase{"--window", [](S s) { return s.windowed && s.video == "window"; }},
                    OptionCase{"-w", [](S s) { return s.windowed && s.video == "window"; }},
                    OptionCase{"--fullscreen", [](S s) { return !s.windowed && s.video == "window"; }},
                    OptionCase{"-f", [](S s) { return !s.windowed && s.video == "window"; }},
                    OptionCase{"--headless", [](S s) { return s.video == "headless"; }},
                    OptionCase{"--video=headless", [](S s) { return s.video == "headless"; }},
                    OptionCase{"--window=1", [](S s) { return s.windowed && s.video.empty(); }},
                    OptionCase{"--scale=integer", [](S s) { return s.scale == settings::Scale::Integer; }},
                    OptionCase{"--scale=fit", [](S s) { return s.scale == settings::Scale::Fit; }},
                    OptionCase{"--refresh=59.94", [](S s) { return s.refresh_hz == 59.94; }},
                    OptionCase{"--refresh=host", [](S s) { return s.refresh_host; }},
                    OptionCase{"--no-vsync", [](S s) { return !s.vsync; }},
                    OptionCase{"--vsync=0", [](S s) { return !s.vsync; }},
                    OptionCase{"--present=surface", [](S s) { return s.present == settings::Present::Surface; }},
                    OptionCase{"--frames=120", [](S s) { return s.escape_after == 120; }},
                    OptionCase{"-q", [](S s) { return s.quiet; }}, OptionCase{"--quiet", [](S s) { return s.quiet; }},
                    OptionCase{"--quiet=1", [](S s) { return s.quiet; }},
                    OptionCase{"--capture=out", [](S s) { return s.capture_dir == "out"; }},
                    OptionCase{"--capture=out --capture-frames=1-5,9",
                               [](S s) { return s.capture_frames.size() == 2 && s.capture_frames[1].first == 9; }},
                    OptionCase{"--fault=Flip@3", [](S s) { return s.faults.size() == 1 && s.faults[0].call == 3; }},
                    OptionCase{"--fault-calls=1", [](S s) { return s.fault_calls; }}),
    [](const testing::TestParamInfo<OptionCase>& p) { return quibtest::ParamName(p.index, p.param.arguments); });

// Arguments are taken in order, so the place of the help word decides: a bad option in front of it
// is refused, one behind it is never reached.
TEST(SettingsSources, HelpAndVersionComeFirstAndReadNothingElse) {
  for (const char* word : {"--help", "-h"}) {
    const Outcome o = ReadAll({"--bogus-later-is-fine", word}, {"QUIB_SCALE=nonsense"});
    EXPECT_FALSE(o.ok) << "an unknown option before it is still refused";
    // The unknown flag and the bad QUIB_SCALE would each be refused in an ordinary run, so success
    // here shows that reading stopped at the help word.
    const Outcome first = ReadAll({word, "--bogus"}, {"QUIB_SCALE=nonsense", "XDG_CONFIG_HOME=/proc/none"});
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.action, settings::Action::Help);
  }
  const Outcome v = ReadAll({"-V"}, {"QUIB_SCALE=nonsense"});
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(v.action, settings::Action::Version);
}

// Reads the same file three times with more sources on top, so each step shows what the new source
// replaces and what it leaves. One setting goes by several names here: frames in the file,
// QUIB_ESCAPE_AFTER in the environment and --frames as a flag all end in escape_after.
TEST(SettingsSources, AFlagBeatsTheEnvironmentWhichBeatsTheFile) {
  const ConfigHome home("frames = 3\nscale = fit\nrefresh = 30\n");
  const Outcome file = ReadAll({}, {home.Variable()});
  ASSERT_TRUE(file.ok) << file.error;
  EXPECT_EQ(file.s.escape_after, 3u);
  EXPECT_EQ(file.s.scale, settings::Scale::Fit);
  EXPECT_EQ(file.s.refresh_hz, 30);

  // A rate and "host" land in two fields, refresh_hz and refresh_host, though they are one
  // setting. The later source has to clear the field the earlier one filled, or the file's 30
  // would survive beside host.
  const Outcome env = ReadAll({}, {home.Variable(), "QUIB_ESCAPE_AFTER=4", "QUIB_REFRESH=host"});
  ASSERT_TRUE(env.ok) << env.error;
  EXPECT_EQ(env.s.escape_after, 4u);
  EXPECT_EQ(env.s.scale, settings::Scale::Fit) << "what the environment leaves alone stays the file's";
  EXPECT_TRUE(env.s.refresh_host);
  EXPECT_EQ(env.s.refresh_hz, 0) << "host replaces the file's rate";

  // The environment no longer mentions refresh, so the file's 30 is back, and --scale beats the
  // file directly with no variable between them.
  const Outcome flag = ReadAll({"--frames=5", "--scale=integer"}, {home.Variable(), "QUIB_ESCAPE_AFTER=4"});
  ASSERT_TRUE(flag.ok) << flag.error;
  EXPECT_EQ(flag.s.escape_after, 5u);
  EXPECT_EQ(flag.s.scale, settings::Scale::Integer);
  EXPECT_EQ(flag.s.refresh_hz, 30);
}

// Covers the fallback order for the default file: XDG_CONFIG_HOME when it is absolute, otherwise
// .config under HOME.
TEST(SettingsSources, TheFileIsFoundUnderHomeWithoutXdgConfigHome) {
  quibtest::TempDir home;
  std::filesystem::create_directories(home.path() + "/.config/quib");
  // One setting wrapped in what the reader must skip or trim: an indented comment, an empty line,
  // tabs around the key and the equals sign, trailing blanks and a carriage return. Were the \r
  // kept, the value would not be a plain 1 and the read would fail.
  std::ofstream(home.path() + "/.config/quib/quib.conf") << "  # comment\n\n\twindow\t=\t1  \r\n";
  const Outcome o = ReadAll({}, {"HOME=" + home.path()});
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_TRUE(o.s.windowed);
  const Outcome relative = ReadAll({}, {"HOME=" + home.path(), "XDG_CONFIG_HOME=relative/dir"});
  ASSERT_TRUE(relative.ok) << relative.error;
  EXPECT_TRUE(relative.s.windowed) << "a relative XDG_CONFIG_HOME is ignored";
  // Forgiveness for a missing file belongs to the default place; a file named with --config has to
  // exist, as the next test shows.
  const Outcome missing = ReadAll({}, {"HOME=" + home.path() + "/none"});
  EXPECT_TRUE(missing.ok) << "a missing file is no error: " << missing.error;
}

TEST(SettingsSources, ConfigNamesTheFileAndItMustExist) {
  const ConfigHome home("scale = integer\n");
  // With --config the XDG folder plays no part: it points nowhere useful, yet the scale still
  // arrives from the named file.
  const Outcome o = ReadAll({"--config=" + home.File()}, {"XDG_CONFIG_HOME=/nowhere"});
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.s.scale, settings::Scale::Integer);
  const Outcome missing = ReadAll({"--config=" + home.File() + ".none"});
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find(home.File() + ".none"), std::string::npos) << missing.error;
}

struct BadLine {
  const char* text;
  int line;            // the line the message must name
  const char* reason;  // part of the message
};

class FileRefused : public testing::TestWithParam<BadLine> {};

// Each case is a whole file, read with no flags and no other variable, so a refusal can come from
// the file alone.
TEST_P(FileRefused, WithTheFileTheLineAndTheReason) {
  const ConfigHome home(GetParam().text);
  const Outcome o = ReadAll({}, {home.Variable()});
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error.rfind("quib: " + home.File() + ":" + std::to_string(GetParam().line) + ": ", 0), 0u) << o.error;
  EXPECT_NE(o.error.find(GetParam().reason), std::string::npos) << o.error;
  EXPECT_EQ(o.error.find('\n'), std::string::npos) << o.error;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, FileRefused,
    testing::Values(BadLine{"scale = fit\nscale fit\n", 2, "want key = value"},
                    BadLine{"# fine\n\ncolour = red\n", 3, "unknown key \"colour\""},
                    BadLine{"refresh = 0x10\n", 1, "refresh = 0x10 is not valid"},
                    BadLine{"frames = \n", 1, "frames =  is not valid"},
                    BadLine{"window = 1\nwindow = yes\n", 2, "window = yes is not valid"},
                    BadLine{"capture = a\x1b[31mb\n", 1, "a\\x1b[31mb"},
                    BadLine{"QUIB_SCALE = fit\n", 1, "unknown key \"QUIB_SCALE\""},
                    BadLine{"scale = fit # the sharp one\n", 1,
                            "comments take a whole line: \"scale = fit # the sharp one\""},
                    BadLine{"capture-frames = 2\n", 1, "capture-frames = 2 only matters with capture"}),
    [](const testing::TestParamInfo<BadLine>& p) { return quibtest::ParamName(p.index, p.param.text); });

// arguments is split by Words, so a blank separates two arguments; named is a piece the message
// must contain.
struct BadArguments {
  const char* arguments;
  const char* named;
};

class CommandLineRefused : public testing::TestWithParam<BadArguments> {};

// Besides the culprit, a command-line refusal must point to "quib --help".
TEST_P(CommandLineRefused, NamingTheCulpritAndTheWayToHelp) {
  const Outcome o = ReadAll(Words(GetParam().arguments));
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.error.find(GetParam().named), std::string::npos) << o.error;
  EXPECT_NE(o.error.find("quib --help"), std::string::npos) << o.error;
  EXPECT_EQ(o.error.find('\n'), std::string::npos) << o.error;
}

// Values attach with = alone: "--frames 7" does not take the 7, and "--capture --headless" does
// not swallow the next option as a folder. An empty value still counts as one, so "--version=" is
// refused like "--help=1", and "--capture=" is refused as empty. In "stray --" the word stands
// before the end-of-options mark and is refused; words behind the mark are let through, as
// EachSettingRemembersWhereItWasGiven shows.
INSTANTIATE_TEST_SUITE_P(
    Malformed, CommandLineRefused,
    testing::Values(BadArguments{"--colour=red", "--colour"}, BadArguments{"-x", "-x"},
                    BadArguments{"extra", "\"extra\""}, BadArguments{"--scale=2", "--scale=2"},
                    BadArguments{"--frames", "--frames needs a number: --frames=N"},
                    BadArguments{"--frames 7", "--frames needs a number: --frames=N"},
                    BadArguments{"--capture --headless", "--capture needs a folder: --capture=DIR"},
                    BadArguments{"--config", "--config needs a file: --config=FILE"},
                    BadArguments{"--help=1", "--help takes no value"},
                    BadArguments{"--version=", "--version takes no value"}, BadArguments{"--frames=0", "--frames=0"},
                    BadArguments{"--headless=1", "--headless takes no value"},
                    BadArguments{"--refresh=1.", "--refresh=1."}, BadArguments{"stray --", "\"stray\""},
                    BadArguments{"--capture=", "--capture="}),
    [](const testing::TestParamInfo<BadArguments>& p) { return quibtest::ParamName(p.index, p.param.arguments); });

// Values the grammar refuses wherever they come from: numbers are decimal digits with
// at most one dot followed by digits, nothing else, and no control byte anywhere.
struct Nonsense {
  const char* entry;
  const char* shown;  // how the message shows the value
};

class NonsenseRefused : public testing::TestWithParam<Nonsense> {};

// The entry is the whole environment, so the refusal and the escaped text can have come from this
// one variable alone.
TEST_P(NonsenseRefused, OnOneLineWithControlBytesEscaped) {
  const Outcome o = ReadAll({}, {GetParam().entry});
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.error.find(GetParam().shown), std::string::npos) << o.error;
  // Without the cast, a platform where char is signed would see bytes from 0x80 up as negative:
  // 0xe2 becomes -30, which is below 0x20, and ordinary UTF-8 would be taken for a control byte.
  for (char c : o.error) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << o.error;
}

// Where blanks matter, the expected text takes in the characters around the value: "= 60" shows
// that the leading blank was kept and refused, not trimmed. 1000.5 fits the number grammar, so it
// is its size that is refused. LoadImageA takes no code, not even 0. Printed raw, the newline in
// the capture value would make QUIB_VIDEO=window look like a line of its own. The last case puts
// the control byte in the name, which has to be escaped too.
INSTANTIATE_TEST_SUITE_P(
    Environment, NonsenseRefused,
    testing::Values(
        Nonsense{"QUIB_REFRESH=0x10", "0x10"}, Nonsense{"QUIB_REFRESH=0x1p3", "0x1p3"},
        Nonsense{"QUIB_REFRESH=1.", "=1. "}, Nonsense{"QUIB_REFRESH=.5", "=.5 "}, Nonsense{"QUIB_REFRESH=+60", "+60"},
        Nonsense{"QUIB_REFRESH= 60", "= 60"}, Nonsense{"QUIB_REFRESH=60 ", "=60 "}, Nonsense{"QUIB_REFRESH=6e1", "6e1"},
        Nonsense{"QUIB_REFRESH=1..5", "1..5"}, Nonsense{"QUIB_REFRESH=1000.5", "1000.5"},
        Nonsense{"QUIB_REFRESH=00010000", "00010000"}, Nonsense{"QUIB_ESCAPE_AFTER=+5", "+5"},
        Nonsense{"QUIB_FAULT=Flip=\t5", "Flip=\\t5"}, Nonsense{"QUIB_FAULT=Flip@ 2", "Flip@ 2"},
        Nonsense{"QUIB_FAULT=LoadImageA=1", "takes no =code"}, Nonsense{"QUIB_FAULT=LoadImageA=0", "takes no =code"},
        Nonsense{"QUIB_CAPTURE=frames\nQUIB_VIDEO=window", "frames\\nQUIB_VIDEO=window"},
        Nonsense{"QUIB_CAPTURE=\x1b]0;title\x07", "\\x1b]0;title\\x07"}, Nonsense{"QUIB_SCALE=fit\r", "fit\\r"},
        Nonsense{"QUIB_VIDEO=window\x7f", "window\\x7f"}, Nonsense{"QUIB_BAD\nNAME=1", "QUIB_BAD\\nNAME"}),
    [](const testing::TestParamInfo<Nonsense>& p) { return quibtest::ParamName(p.index, p.param.entry); });

// The backslash is doubled so that a real newline and a typed backslash followed by n stay
// distinguishable in the output.
TEST(SettingsSources, ShownEscapesEveryControlByteAndTheBackslash) {
  EXPECT_EQ(settings::Shown("plain /path with blanks/é"), "plain /path with blanks/é");
  // The length 12 counts the characters between the quotes, with each escape as one.
  EXPECT_EQ(settings::Shown(std::string("a\nb\tc\rd\\e\x01\x1f\x7f", 12)), "a\\nb\\tc\\rd\\\\e\\x01\\x1f\\x7f");
  // The length is needed: built from the pointer alone, the string would stop at the zero byte and
  // be empty.
  EXPECT_EQ(settings::Shown(std::string("\0", 1)), "\\x00");
}

// Text that shows as something else, or as nothing: escaped; other characters kept.
TEST(SettingsSources, ShownEscapesInvisibleAndReorderingCharactersAndBrokenUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"Bilder/Übersicht/日本/🎞", "Bilder/Übersicht/日本/🎞"},  // two, three and four bytes, all kept
      {"\xe2\x80\xae"
       "evil",
       "\\u202eevil"},  // right-to-left override
      {"a\xe2\x81\xa7"
       "b\xe2\x81\xa9",
       "a\\u2067b\\u2069"},  // an isolate and its end
      {"\xef\xbb\xbf"
       "frames",
       "\\ufeffframes"},  // the byte-order mark
      {"zero\xe2\x80\x8b"
       "width\xc2\xad",
       "zero\\u200bwidth\\u00ad"},
      {"\xc2\x9b"
       "2J",
       "\\u009b2J"},  // a C1 control sequence introducer
      {"\xf3\xa0\x80\x81"
       "tag",
       "\\U000e0001tag"},                   // a language tag
      {"\xff\xfe", "\\xff\\xfe"},           // no UTF-8 at all
      {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong slash
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"cut\xe2\x80", "cut\\xe2\\x80"},     // a sequence cut short
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(settings::Shown(text), shown) << shown;
}

// The file as editors write it: a byte-order mark first, ~/ for the home folder.
TEST(SettingsSources, TheFileSkipsAByteOrderMarkAndTakesTildeAsHome) {
  const ConfigHome home(
      "\xef\xbb\xbf"
      "frames = 3\ncapture = ~/shots\nscale = ~/not-a-path\n");
  const Outcome o = ReadAll({}, {home.Variable(), "HOME=/home/someone"});
  EXPECT_FALSE(o.ok) << "~ is a home folder only in a folder's or a file's name";
  EXPECT_NE(o.error.find(home.File() + ":3: scale = ~/not-a-path is not valid"), std::string::npos) << o.error;
  // The same start without the misused tilde, so the read goes through and the expanded folders
  // can be checked. No such folders need to exist for this.
  const ConfigHome good(
      "\xef\xbb\xbf"
      "frames = 3\ncapture = ~/shots\ncapture-frames = 2\nscreenshot-folder = ~/F12\nrecord-folder = ~/clips\n");
  const Outcome g = ReadAll({}, {good.Variable(), "HOME=/home/someone"});
  ASSERT_TRUE(g.ok) << g.error;
  EXPECT_EQ(g.s.escape_after, 3u);
  EXPECT_EQ(g.s.capture_dir, "/home/someone/shots");
  EXPECT_EQ(g.s.screenshot_folder, "/home/someone/F12");
  EXPECT_EQ(g.s.record_folder, "/home/someone/clips");
  // The origin is given with the home folder already filled in, not with the ~/ that the file
  // holds.
  EXPECT_EQ(settings::Named(g.s, "capture"), good.File() + ":2: capture = /home/someone/shots");
  EXPECT_FALSE(ReadAll({}, {good.Variable()}).ok) << "~/ without HOME";
}

// Where each setting came from, as written, the last source winning; -- ends the options.
TEST(SettingsSources, EachSettingRemembersWhereItWasGiven) {
  const ConfigHome home("scale = fit\nframes = 3\n");
  // Flag, environment and file overlap on purpose: frames comes from the file and a flag, scale
  // from the file and a variable. The words behind -- look like an unknown option and a stray
  // argument, yet the read succeeds.
  const Outcome o =
      ReadAll({"--frames=5", "-w", "--", "--bogus", "stray"}, {home.Variable(), "QUIB_SCALE=integer", "QUIB_VSYNC=0"});
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(settings::Named(o.s, "frames"), "--frames=5");
  EXPECT_EQ(settings::Named(o.s, "scale"), "QUIB_SCALE=integer");
  // -w has no setting named after it; it sets video, so video answers with the flag as typed.
  EXPECT_EQ(settings::Named(o.s, "video"), "-w");
  // A setting left at its default has no origin, which gives an empty string.
  EXPECT_EQ(settings::Named(o.s, "present"), "");
  // Each expected piece starts with a newline, which ties the origin comment to the start of a
  // line and the key to the line right below it. A default is printed commented out, so reading
  // the text back does not turn it into a given setting.
  const std::string printed = settings::SettingsFileText(o.s);
  for (const char* line : {"\n# from --frames=5\nframes = 5\n", "\n# from QUIB_SCALE=integer\nscale = integer\n",
                           "\n# from -w\nvideo = window\n", "\n# from the default\n#present = auto\n"}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << " in:\n" << printed;
  }
  // What it printed, read back as the file, gives the same settings.
  const ConfigHome again(printed);
  // No flags and no QUIB_ variables this time: the values can have come from the printed file
  // alone, including vsync, which was not among the printed lines checked above.
  const Outcome back = ReadAll({}, {again.Variable()});
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.s.escape_after, 5u);
  EXPECT_EQ(back.s.scale, settings::Scale::Integer);
  EXPECT_FALSE(back.s.vsync);
  EXPECT_EQ(back.s.video, "window");
  EXPECT_TRUE(back.s.windowed);
}

// The key = value lines of a settings file's text, the comments left out.
std::string KeyLines(const std::string& text) {
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without a newline makes find return npos; the smaller of the two ends the line
    // at the end of the text.
    const size_t end = std::min(text.find('\n', start), text.size());
    if (text[start] != '#' && end > start) lines += text.substr(start, end - start + 1);
    start = end + 1;
  }
  return lines;
}

// Values that would not read back bare are printed in quotes, and read back exactly:
// blanks at either end, a # after a blank, a leading ~ that is no home folder, a
// quote, a backslash, bytes past ASCII.
TEST(SettingsSources, PrintedValuesReadBackExactly) {
  const char* const kValues[] = {"a #1",      " lead",      "trail ",      "~/shots",
                                 "~",         "\"quoted\"", "back\\slash", "caf\xc3\xa9 \xe2\x80\xae",
                                 "plain/dir", "#first"};
  for (const char* value : kValues) {
    // A flag's tilde is kept literally, while a bare ~/shots in the file would become
    // /home/someone/shots with this HOME. The printed text has to prevent that. --record needs a
    // known extension, so .gif is added, which also puts each awkward ending in the middle of a
    // value: "trail " becomes "trail .gif".
    const Outcome o =
        ReadAll({std::string("--capture=") + value, std::string("--record=") + value + ".gif"}, {"HOME=/home/someone"});
    ASSERT_TRUE(o.ok) << value << ": " << o.error;
    const std::string printed = settings::SettingsFileText(o.s);
    const ConfigHome again(printed);
    const Outcome back = ReadAll({}, {again.Variable(), "HOME=/home/someone"});
    ASSERT_TRUE(back.ok) << value << ": " << back.error << " in:\n" << printed;
    EXPECT_EQ(back.s.capture_dir, value);
    EXPECT_EQ(back.s.record_file, std::string(value) + ".gif");
    // The origin comments differ between the two printings, a flag first and a line of the file
    // second, so the key lines are compared without them.
    EXPECT_EQ(KeyLines(settings::SettingsFileText(back.s)), KeyLines(printed)) << "printed again otherwise: " << value;
  }
}

// What the quoting refuses, with the reason.
TEST(SettingsSources, AQuotedValueThatIsNotClosedOrRunsOnIsRefused) {
  for (const char* line : {"capture = \"open", "capture = \"a\" b", "capture = \"a\\q\"", "capture = \"a\\x4\""}) {
    const ConfigHome home(std::string(line) + "\n");
    const Outcome o = ReadAll({}, {home.Variable()});
    EXPECT_FALSE(o.ok) << line;
    EXPECT_NE(o.error.find(home.File() + ":1: capture = "), std::string::npos) << o.error;
  }
}

// Walks the settings and switches tables, so an entry added to either is checked without touching
// this test. A setting must appear as --name=values, with the table's own description of its
// values right behind the equals sign.
TEST(SettingsSources, HelpAndTheManualNameEverySettingOfTheTable) {
  const std::string help = settings::HelpText();
  const std::string manual = settings::ManualSections();
  for (const settings::Setting& s : settings::Table()) {
    EXPECT_NE(help.find(std::string("--") + s.name + "=" + s.values), std::string::npos) << s.name;
    EXPECT_NE(help.find(s.variable), std::string::npos) << s.variable;
    EXPECT_NE(manual.find(s.variable), std::string::npos) << s.variable;
  }
  for (const settings::Switch& sw : settings::Switches()) {
    EXPECT_NE(help.find(std::string("--") + sw.name), std::string::npos) << sw.name;
  }
  EXPECT_NE(help.find("Photosensitivity"), std::string::npos);
  for (const std::string_view line : {std::string_view(help)}) {
    size_t start = 0;
    while (start < line.size()) {
      const size_t end = line.find('\n', start);
      // The width is counted without the newline: a line of 80 passes, one of 81 fails.
      EXPECT_LE(end - start, 80u) << line.substr(start, end - start);
      start = end + 1;
    }
  }
}

// ?help on a page: what an address can set, by the address's names, and the keys a
// page has; none of the desktop's own settings, switches or keys.
TEST(SettingsSources, ThePagesHelpListsOnlyWhatAPageTakes) {
  // The leading newline and two blanks tie each name to the start of a row, so a mention in
  // running text does not count.
  const std::string help = settings::PageHelpText();
  for (const char* taken : {"\n  scale=", "\n  refresh=", "\n  frames=", "\n  fault=", "\n  fault-calls=",
                            "\n  Escape ", "\n  Alt+Enter, F11 ", "\n  F9 ", "\n  Pause ", "Photosensitivity"}) {
    EXPECT_NE(help.find(taken), std::string::npos) << taken;
  }
  // The complete list of settings a page may show. The loop checks the rest of the table against
  // it, so a new setting must stay out of the page's help until its name is added here.
  const std::set<std::string_view> page = {"scale", "refresh", "frames", "fault", "fault-calls"};
  for (const settings::Setting& s : settings::Table()) {
    if (!page.contains(s.name)) {
      EXPECT_EQ(help.find("\n  " + std::string(s.name) + "="), std::string::npos) << s.name;
    }
  }
  // Searched for at any place in the text, not just at the start of a row, because these words
  // must not turn up in the explanations either.
  for (const char* desktop : {"--headless", "--config", "--window", "--fullscreen", "--vsync", "--no-vsync", "QUIB_",
                              "Alt+F4", "pictures", "headless", "in a window"}) {
    EXPECT_EQ(help.find(desktop), std::string::npos) << desktop << " in\n" << help;
  }
  EXPECT_NE(help.find("F12 is the browser's own"), std::string::npos);
}

// Every key is in --help, in the manual's KEYS and in the README's table of keys.
TEST(SettingsSources, EveryKeyIsDocumentedEverywhere) {
  const std::string help = settings::HelpText();
  const std::string manual = settings::ManualKeys();
  std::ifstream readme_file(QUIB_SOURCE_DIR "/README.md");
  std::ostringstream readme;
  readme << readme_file.rdbuf();
  // A README that could not be opened reads as empty, and the test stops here instead of failing
  // once for each key.
  ASSERT_FALSE(readme.str().empty());
  // Cuts off what comes before the heading, so a key mentioned earlier in the README does not pass
  // for a row. If the heading is gone, substr throws and the test fails.
  const std::string keys_table = readme.str().substr(readme.str().find("## Keys"));
  // Each text has its own form for a key: an indented row in the help, a bold .B line in the
  // manual and a table row in the README. The character after the name in the first two keeps F1
  // from matching F11.
  for (const settings::Key& k : settings::Keys()) {
    EXPECT_NE(help.find("\n  " + std::string(k.name) + " "), std::string::npos) << k.name;
    EXPECT_NE(manual.find(".B " + std::string(k.name) + "\n"), std::string::npos) << k.name;
    EXPECT_NE(keys_table.find("\n| " + std::string(k.name)), std::string::npos) << k.name;
  }
  // The sentence that says which keys never reach the demo names those and no other.
  const size_t own_at = manual.find(" are the platform's own keys");
  ASSERT_NE(own_at, std::string::npos);
  const std::string own = manual.substr(manual.rfind('\n', own_at) + 1, own_at);
  // The comparison works in both directions: a key marked platform_own must be named, and a key
  // without the mark must not be.
  for (const settings::Key& k : settings::Keys())
    EXPECT_EQ(own.find(k.name) != std::string::npos, k.platform_own) << k.name;
}

}  // namespace
