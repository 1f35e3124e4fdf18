// The settings and their grammar. Every value is read character by character: decimal
// digits only, no sign, no blank, no control byte, nothing after the number.
#include "settings/table.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fault/fault.h"
#include "outputs/output_table.h"
#include "settings/clip_formats.h"

namespace settings {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number from min up, decimal digits only.
bool ParseCount(std::string_view text, uint64_t min, uint64_t* out) {
  // Nineteen digits at most keeps the sum below from wrapping: 9999999999999999999 still fits in
  // 64 bits, where some numbers of twenty digits don't. Leading zeros count towards the nineteen.
  if (text.empty() || text.size() > 19) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // A number below min is refused with *out untouched, so a caller's field changes only on
  // success.
  if (value < min) return false;
  *out = value;
  return true;
}

// digits, or digits.digits: no sign, exponent, hexadecimal or bare dot.
bool IsDecimal(std::string_view text) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  // Without a dot, "0" stands in for the fraction so that "60" passes. "60." and ".5" fail on an
  // empty part, and "1.2.3" fails because its fraction, "2.3", still holds a dot.
  const std::string_view fraction = dot == std::string_view::npos ? "0" : text.substr(dot + 1);
  const auto digits = [](std::string_view part) {
    if (part.empty()) return false;
    for (char c : part) {
      if (!IsDigit(c)) return false;
    }
    return true;
  };
  return digits(whole) && digits(fraction);
}

// Returns false so that a parser can refuse in one expression, as in ParseCount(...) || Fail(...).
// The words are copied into *why, so a temporary string's c_str() may be passed. Callers print
// them after "want".
bool Fail(std::string* why, const char* wanted) {
  *why = wanted;
  return false;
}

// Reads one item per comma: "1-5,199" gives {1, 5} and {199, 199}. The list is cleared first, so a
// later source replaces an earlier one's frames instead of adding to them. A refusal can leave
// part of a list behind; Read and Parse fill a local Settings and drop it then.
bool ParseFrames(std::string_view text, Settings* s, std::string* why) {
  constexpr const char* kWanted = "frame numbers and ranges from 1, such as 1-5,199,540";
  s->capture_frames.clear();
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // The end is parsed with the start as its least value, so "5-5" is accepted and "5-3" refused.
    // "1-" fails on its empty end and "1-2-3" on the second dash.
    const size_t dash = item.find('-');
    FrameRange range{};
    if (dash == std::string_view::npos) {
      if (!ParseCount(item, 1, &range.first)) return Fail(why, kWanted);
      range.last = range.first;
    } else if (!ParseCount(item.substr(0, dash), 1, &range.first) ||
               !ParseCount(item.substr(dash + 1), range.first, &range.last)) {
      return Fail(why, kWanted);
    }
    s->capture_frames.push_back(range);
    if (comma == std::string_view::npos) return true;
    // After a trailing comma this leaves an empty text, which the next round refuses. An accepted
    // list therefore holds at least one range, which matters because FrameSelected takes an empty
    // list to mean every frame.
    text = text.substr(comma + 1);
  }
}

// Each accepted form sets both refresh fields, so the last source wins whole: host in the file
// followed by --refresh=60 leaves refresh_host false and refresh_hz 60.
bool ParseRefresh(std::string_view text, Settings* s, std::string* why) {
  constexpr const char* kWanted = "a rate in Hz from 1 to 1000 (digits, maybe a dot and more digits), or host";
  if (text == "host") {
    s->refresh_host = true;
    s->refresh_hz = 0;
    return true;
  }
  if (!IsDecimal(text)) return Fail(why, kWanted);
  // Digits into a whole number, then one division: 59.94 is 5994 / 100, rounded once.
  // Past nine places a fraction is below a nanohertz and is left out.
  const size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1, 9);
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  // Leading zeros are gone by now, so "0060" counts as two digits. Four digits here and nine in
  // the fraction make thirteen at most, which fit the integer and convert to double exactly.
  if (whole.size() > 4) return Fail(why, kWanted);  // 10000 Hz or more
  uint64_t digits = 0, scale = 1;
  for (char c : whole) digits = digits * 10 + static_cast<uint64_t>(c - '0');
  // For 23.976, digits goes from 23 to 23976 while scale grows to 1000. With no fraction scale
  // stays 1 and the division changes nothing.
  for (char c : fraction) {
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
    scale *= 10;
  }
  const double hz = static_cast<double>(digits) / static_cast<double>(scale);
  // The length test above lets through 0.5 and 1000.5, which are refused here. 1000.0000000001
  // passes as 1000, since its tenth decimal was cut.
  if (!(hz >= 1 && hz <= 1000)) return Fail(why, kWanted);
  s->refresh_hz = hz;
  s->refresh_host = false;
  return true;
}

// Just the single characters count: "true", "01" and an empty value are refused, and *out then
// keeps what it had.
bool ParseBool(std::string_view text, bool* out, std::string* why) {
  if (text != "0" && text != "1") return Fail(why, "0 or 1");
  *out = text == "1";
  return true;
}

// One of a few words, each giving its enumerator.
template <typename E, size_t N>
bool ParseWord(std::string_view text, const std::pair<const char*, E> (&words)[N], E* out, std::string* why,
               const char* wanted) {
  // The match is exact, capitals included, so "Fit" is refused. The words also stand in the row's
  // values and in the wanted text, so a new word has to be added in all three places.
  for (const auto& [word, value] : words) {
    if (text == word) {
      *out = value;
      return true;
    }
  }
  return Fail(why, wanted);
}

// The outputs' names, as help shows them ("window|headless") or as a refusal says
// them ("window or headless"): the rows of the outputs' table, in its order.
std::string OutputNames(const char* between, const char* last) {
  std::string names;
  const std::span<const video::OutputEntry> outputs = video::Outputs();
  for (size_t i = 0; i < outputs.size(); ++i) {
    // The separator goes before each name but the first. For three names a, b and c with ", " and
    // " or " this gives "a, b or c"; a single name gets none.
    names += (i == 0 ? "" : i + 1 == outputs.size() ? last : between) + std::string(outputs[i].name);
  }
  return names;
}

// The video setting's values, written from the outputs' table when the table of
// settings is first read (Rows()), so that the table itself is a constant, there
// before any initialiser of another file runs.
char video_values[128];
// The record format's likewise, from the clip formats' table.
char record_format_values[128];

bool ParseRecordFormat(std::string_view text, Settings* s, std::string* why) {
  // Compares with the row's name alone; the second extension a row may have counts in
  // RecordFormatOfFile, for a file name, but not here.
  for (const ClipFormatRow& row : ClipFormats()) {
    if (text == row.name) {
      s->record_format = row.format;
      return true;
    }
  }
  // The joined names are a temporary that lives until Fail has copied them.
  return Fail(why, ClipFormatNames(", ", " or ", false).c_str());
}

bool ParseVideo(std::string_view text, Settings* s, std::string* why) {
  if (!video::FindOutput(text)) return Fail(why, OutputNames(", ", " or ").c_str());
  s->video = std::string(text);
  return true;
}
constexpr std::pair<const char*, Scale> kScales[] = {
    {"auto", Scale::Auto}, {"integer", Scale::Integer}, {"fit", Scale::Fit}};
constexpr std::pair<const char*, Present> kPresents[] = {
    {"auto", Present::Auto}, {"gpu", Present::Gpu}, {"surface", Present::Surface}};

// Reach these rows through Rows(), as two of the values texts are empty until it has run. The
// default column is wording that no parser reads: the real defaults are the initialisers in
// Settings, so a changed default must be changed in both places.
const Setting kTable[] = {
    {"video", "QUIB_VIDEO", video_values, "a window, and without a display the start is refused",
     "where frames go: a window, or headless (nothing shown, frames counted and captured)", ParseVideo, false},
    {"window", "QUIB_WINDOWED", "0|1", "0", "1 starts in a resizable window instead of full screen",
     [](std::string_view v, Settings* s, std::string* why) { return ParseBool(v, &s->windowed, why); }, false},
    {"scale", "QUIB_SCALE", "auto|integer|fit", "auto",
     "how the picture fills the screen: auto takes whole multiples where they fill it well, else the fit; "
     "integer whole multiples only; fit the largest sharp 4:3 picture",
     [](std::string_view v, Settings* s, std::string* why) {
       return ParseWord(v, kScales, &s->scale, why, "auto, integer or fit");
     },
     false},
    {"refresh", "QUIB_REFRESH", "HZ|host", "60 in a window, unpaced headless",
     "the emulated display's refresh rate; host follows the real display", ParseRefresh, false},
    {"vsync", "QUIB_VSYNC", "0|1", "1", "0 presents at once: less lag, may tear",
     [](std::string_view v, Settings* s, std::string* why) { return ParseBool(v, &s->vsync, why); }, false},
    {"present", "QUIB_PRESENT", "auto|gpu|surface", "auto",
     "how a window shows a flip: the accelerated renderer, or the window's surface written by the processor",
     [](std::string_view v, Settings* s, std::string* why) {
       return ParseWord(v, kPresents, &s->present, why, "auto, gpu or surface");
     },
     false},
    {"frames", "QUIB_ESCAPE_AFTER", "N", "never", "press Escape after the N-th flip",
     [](std::string_view v, Settings* s, std::string* why) {
       // Zero means never in Settings but can't be given, so a later source can change a lower
       // one's count but not switch it off.
       return ParseCount(v, 1, &s->escape_after) || Fail(why, "a whole number of flips, 1 or more");
     },
     false},
    {"capture", "QUIB_CAPTURE", "DIR", "off",
     "write each shown frame as DIR/NNNNNN.png (8-bit indexed, the display palette)",
     [](std::string_view v, Settings* s, std::string* why) {
       // Stored before the test, which is harmless to the caller's settings as a refused Settings
       // is dropped. Empty is refused because an empty capture_dir means no capture.
       s->capture_dir = std::string(v);
       return !v.empty() || Fail(why, "the folder to write frames into");
     },
     false},
    {"capture-frames", "QUIB_CAPTURE_FRAMES", "LIST", "all", "capture only these frames, such as 1-5,199", ParseFrames,
     false},
    {"record", "QUIB_RECORD", "FILE", "off",
     "record every shown frame into FILE as a clip, in the format its extension names: .apng (or .png) and .gif "
     "exact in the display palette, .webm (VP9) and .mp4 (H.264) at record-scale times the picture",
     [](std::string_view v, Settings* s, std::string* why) {
       // The extension sets record_file_format, apart from the record_format that record-format
       // sets. Its case doesn't matter, and an empty value fails for want of a dot.
       s->record_file = std::string(v);
       return RecordFormatOfFile(v, &s->record_file_format) ||
              Fail(why, ("a file name ending in " + ClipFormatNames(", ", " or ", true)).c_str());
     },
     false},
    {"screenshot-folder", "QUIB_SCREENSHOT_FOLDER", "DIR", "the pictures folder's quib",
     "where F12 writes its screenshots (made if missing, its last part only)",
     [](std::string_view v, Settings* s, std::string* why) {
       s->screenshot_folder = std::string(v);
       return !v.empty() || Fail(why, "the folder to write screenshots into");
     },
     false},
    {"record-folder", "QUIB_RECORD_FOLDER", "DIR", "the videos folder's quib",
     "where Shift+F12 writes its clips (made if missing, its last part only)",
     [](std::string_view v, Settings* s, std::string* why) {
       s->record_folder = std::string(v);
       return !v.empty() || Fail(why, "the folder to write clips into");
     },
     false},
    {"record-format", "QUIB_RECORD_FORMAT", record_format_values, "mp4",
     "the format of the record key's clips: mp4 plays everywhere a clip is shared", ParseRecordFormat, false},
    {"record-scale", "QUIB_RECORD_SCALE", "K", "2",
     "WebM and MP4 clips are K times the picture's size (1 to 4), so that even K keeps each colour sample on whole "
     "pixels",
     [](std::string_view v, Settings* s, std::string* why) {
       // Parsed into a 64-bit local and limited to 4 before the cast, so a huge number can't be
       // narrowed into a valid int.
       uint64_t k = 0;
       if (!ParseCount(v, 1, &k) || k > 4) return Fail(why, "a whole multiple from 1 to 4");
       s->record_scale = static_cast<int>(k);
       return true;
     },
     false},
    {"fault", "QUIB_FAULT", "Op[@n][=code],...", "none", "make the n-th call of a platform operation fail",
     [](std::string_view v, Settings* s, std::string* why) {
       // The reason ParseFaults gives is added in brackets to the general form, so the message can
       // say more than the grammar.
       std::string detail;
       if (fault::ParseFaults(v, &s->faults, &detail)) return true;
       *why = "Op[@n][=code],... with a known operation, n from 1, code decimal or 0x hex (" + detail + ")";
       return false;
     },
     true},
    {"fault-calls", "QUIB_FAULT_CALLS", "0|1", "0", "1 says at exit how many calls each of those operations made",
     [](std::string_view v, Settings* s, std::string* why) { return ParseBool(v, &s->fault_calls, why); }, true},
    {"quiet", "QUIB_QUIET", "0|1", "0", "1 says only errors on standard error",
     [](std::string_view v, Settings* s, std::string* why) { return ParseBool(v, &s->quiet, why); }, false},
};

// AssignsOf splits each assignment at its "=" and looks up the name, so each must name a row of
// kTable; nullptr fills an unused place and letter 0 means no short form. A switch that shares a
// setting's name acts only without "=": --window also sets video=window, while --window=1 sets
// window alone.
const Switch kSwitches[] = {
    {"window", 'w', "play in a window (a display is required)", {"video=window", "window=1"}},
    {"fullscreen", 'f', "play full screen (a display is required)", {"video=window", "window=0"}},
    {"headless", 0, "show nothing: count the frames (and capture them)", {"video=headless", nullptr}},
    {"vsync", 0, "wait for the display's refresh to present", {"vsync=1", nullptr}},
    {"no-vsync", 0, "present at once", {"vsync=0", nullptr}},
    {"quiet", 'q', "say nothing on standard error but errors", {"quiet=1", nullptr}},
};

// A setting that only matters with another: given without it, it is refused.
const Dependency kDependencies[] = {
    {"capture-frames", "capture"},
};

// The table, its video values written.
std::span<const Setting> Rows() {
  static const bool written = [] {
    const std::string values = OutputNames("|", "|");
    // copy writes no terminator. Stopping one short of the array's size leaves its last byte at
    // the zero that static storage starts with.
    values.copy(video_values, sizeof video_values - 1);
    const std::string formats = ClipFormatNames("|", "|", false);
    formats.copy(record_format_values, sizeof record_format_values - 1);
    return true;
  }();
  (void)written;
  return kTable;
}

}  // namespace

std::span<const Setting> Table() { return Rows(); }
std::span<const Switch> Switches() { return kSwitches; }
// Read checks these after every source is applied, so the two settings may come from different
// places: capture-frames from the file, say, and capture from the command line.
std::span<const Dependency> Dependencies() { return kDependencies; }

// The pointer is into the static table, so it stays good for the whole run and Given can hold it
// until the options are applied. An unknown name gives nullptr.
const Setting* FindByName(std::string_view name) {
  for (const Setting& s : Rows()) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

const Setting* FindByVariable(std::string_view variable) {
  for (const Setting& s : Rows()) {
    if (variable == s.variable) return &s;
  }
  return nullptr;
}

// Decided by the placeholder text alone. ApplyFile expands a leading ~/ for these settings, so a
// new path setting needs DIR or FILE as its values to get that.
bool TakesAPath(const Setting& setting) {
  const std::string_view values(setting.values);
  return values == "DIR" || values == "FILE";
}

// The file, the variables and the command line all pass through here, so the control character
// test also covers parsers that store their text as given, such as the folders. On false, *why
// holds what was wanted and the caller builds the message around it.
bool Assign(const Setting& setting, std::string_view value, Settings* s, std::string* why) {
  for (char c : value) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under 0x20; the cast
    // lets UTF-8 names through.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      *why = "a value without control characters";
      return false;
    }
  }
  return setting.parse(value, s, why);
}

}  // namespace settings
