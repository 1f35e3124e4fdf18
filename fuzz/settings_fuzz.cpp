// The settings parser on whole environments: entries split at NUL only, so values
// hold newlines, tabs and escape bytes. Each QUIB_ entry is judged by a grammar
// written here from the documented forms (regular expressions and ranges), not from
// the parser; the parser must accept exactly the environments that grammar accepts,
// and every refusal must be one printable line. And what is accepted, printed as a
// settings file (--print-settings) and read back from it, gives the same values,
// printed the same again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "settings/clip_formats.h"
#include "settings/help.h"
#include "settings/settings.h"
#include "settings/table.h"

namespace {

const std::string kNumber = "[0-9]{1,19}";

bool Matches(const std::string& value, const std::string& pattern) {
  return std::regex_match(value, std::regex(pattern, std::regex::extended));
}

// The clip formats' words, "apng|gif|...", from their table; with extensions, every
// extension a file may end in, each letter in either case ("[aA][pP][nN][gG]|...").
std::string ClipFormatPattern(bool extensions) {
  std::string pattern;
  auto add = [&](const char* word) {
    pattern += pattern.empty() ? "" : "|";
    for (const char* c = word; *c; ++c) {
      const bool letter = *c >= 'a' && *c <= 'z';
      pattern +=
          letter && extensions ? std::string("[") + *c + static_cast<char>(*c - 'a' + 'A') + "]" : std::string(1, *c);
    }
  };
  for (const settings::ClipFormatRow& row : settings::ClipFormats()) {
    add(row.name);
    if (extensions && row.also) add(row.also);
  }
  return pattern;
}

// A whole number of at most 19 digits, at least 1.
bool Positive(const std::string& digits) { return std::strtoull(digits.c_str(), nullptr, 10) >= 1; }

std::vector<std::string> Split(const std::string& text, char mark) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == mark) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

bool FramesValid(const std::string& value) {
  for (const std::string& item : Split(value, ',')) {
    if (!Matches(item, kNumber + "(-" + kNumber + ")?")) return false;
    const std::vector<std::string> ends = Split(item, '-');
    if (!Positive(ends[0])) return false;
    if (ends.size() == 2 && std::strtoull(ends[1].c_str(), nullptr, 10) < std::strtoull(ends[0].c_str(), nullptr, 10))
      return false;
  }
  return true;
}

bool RefreshValid(const std::string& value) {
  if (value == "host") return true;
  if (!Matches(value, "[0-9]+([.][0-9]+)?")) return false;
  const double hz = std::strtod(value.c_str(), nullptr);  // digits only, so strtod reads them all
  return hz >= 1 && hz <= 1000;
}

bool FaultValid(const std::string& value) {
  const std::string codes =
      "DirectDrawCreate|SetCooperativeLevel|SetDisplayMode|GetCaps|CreateSurface|"
      "GetAttachedSurface|CreatePalette|SetPalette|Flip|Blt|BltFast|GetDC";
  const std::string handles = "LoadImageA|FindResourceA|LockResource|CreateCompatibleDC|_lopen";
  for (const std::string& item : Split(value, ',')) {
    const std::string call = "(@" + kNumber + ")?";
    if (Matches(item, "(" + handles + ")" + call)) {
    } else if (Matches(item, "(" + codes + ")" + call + "(=(0[xX][0-9a-fA-F]{1,8}|-?[0-9]{1,10}))?")) {
      const size_t equals = item.find('=');
      if (equals != std::string::npos) {
        const std::string code = item.substr(equals + 1);
        if (code.size() < 2 || (code[1] != 'x' && code[1] != 'X')) {
          const long long n = std::strtoll(code.c_str(), nullptr, 10);
          if (n < INT32_MIN || n > static_cast<long long>(UINT32_MAX)) return false;
        }
      }
    } else {
      return false;
    }
    const size_t at = item.find('@');
    if (at != std::string::npos && !Positive(item.substr(at + 1, item.find('=') - at - 1))) return false;
  }
  return true;
}

// The grammar of each variable, written from its documented form. Every variable of
// the table of settings must have its row here: the fuzzer refuses to start without
// one (LLVMFuzzerInitialize), so a new setting can't slip past it.
struct Grammar {
  const char* variable;
  bool (*valid)(const std::string& value);
};

const Grammar kGrammar[] = {
    {"QUIB_VIDEO", [](const std::string& v) { return Matches(v, "window|headless"); }},
    {"QUIB_WINDOWED", [](const std::string& v) { return Matches(v, "[01]"); }},
    {"QUIB_VSYNC", [](const std::string& v) { return Matches(v, "[01]"); }},
    {"QUIB_FAULT_CALLS", [](const std::string& v) { return Matches(v, "[01]"); }},
    {"QUIB_QUIET", [](const std::string& v) { return Matches(v, "[01]"); }},
    {"QUIB_SCALE", [](const std::string& v) { return Matches(v, "auto|integer|fit"); }},
    {"QUIB_PRESENT", [](const std::string& v) { return Matches(v, "auto|gpu|surface"); }},
    {"QUIB_REFRESH", RefreshValid},
    {"QUIB_ESCAPE_AFTER", [](const std::string& v) { return Matches(v, kNumber) && Positive(v); }},
    {"QUIB_CAPTURE", [](const std::string& v) { return Matches(v, "[^[:cntrl:]]+"); }},
    {"QUIB_CAPTURE_FRAMES", FramesValid},
    {"QUIB_FAULT", FaultValid},
    // A file whose name, past its last slash, ends in one of the clip formats.
    {"QUIB_RECORD",
     [](const std::string& v) { return Matches(v, "[^[:cntrl:]]*[.](" + ClipFormatPattern(true) + ")"); }},
    {"QUIB_SCREENSHOT_FOLDER", [](const std::string& v) { return Matches(v, "[^[:cntrl:]]+"); }},
    {"QUIB_RECORD_FOLDER", [](const std::string& v) { return Matches(v, "[^[:cntrl:]]+"); }},
    {"QUIB_RECORD_FORMAT", [](const std::string& v) { return Matches(v, ClipFormatPattern(false)); }},
    {"QUIB_RECORD_SCALE", [](const std::string& v) { return Matches(v, "0{0,18}[1-4]"); }},
};

const Grammar* GrammarOf(const std::string& variable) {
  for (const Grammar& g : kGrammar) {
    if (variable == g.variable) return &g;
  }
  return nullptr;
}

// Whether the grammar takes NAME=VALUE; names outside QUIB_ are not settings at all.
bool Valid(const std::string& entry) {
  if (entry.rfind("QUIB_", 0) != 0) return true;
  const size_t equals = entry.find('=');
  if (equals == std::string::npos) return false;
  const Grammar* grammar = GrammarOf(entry.substr(0, equals));
  return grammar && grammar->valid(entry.substr(equals + 1));
}

// What an entry starting with a byte below 0x20 gets in front: each variable of the
// table, and the bare prefix.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (const settings::Setting& setting : settings::Table()) made.push_back(std::string(setting.variable) + "=");
    made.emplace_back("QUIB_");
    return made;
  }();
  return names;
}

// The key = value lines of a settings file's text: what it sets, without the
// comments that say where each value came from.
std::string KeyLines(const std::string& text) {
  std::string lines;
  for (const std::string& line : Split(text, '\n')) {
    if (!line.empty() && line[0] != '#') lines += line + "\n";
  }
  return lines;
}

// The settings printed as a file and read back from it: every value as it was, and
// the same file printed again.
void HoldsTheRoundTrip(const settings::Settings& parsed) {
  const std::string printed = settings::SettingsFileText(parsed);
  const int fd = memfd_create("quib.conf", MFD_CLOEXEC);
  if (fd < 0 || write(fd, printed.data(), printed.size()) != static_cast<ssize_t>(printed.size())) std::abort();
  const std::string config = "--config=/proc/self/fd/" + std::to_string(fd);
  const char* argv[] = {"quib", config.c_str(), nullptr};
  const char* no_environment[] = {nullptr};
  settings::Settings back;
  settings::Action action;
  std::string error;
  const bool read = settings::Read(2, argv, no_environment, &back, &action, &error);
  close(fd);
  if (!read) {
    std::fprintf(stderr, "settings fuzz: the printed settings were refused: %s\n%s", error.c_str(), printed.c_str());
    std::abort();
  }
  for (const auto& [name, source] : parsed.sources) {
    const auto found = back.sources.find(name);
    if (found == back.sources.end() || found->second.value != source.value) {
      std::fprintf(stderr, "settings fuzz: %s did not read back as it was printed:\n%s", name.c_str(), printed.c_str());
      std::abort();
    }
  }
  if (KeyLines(settings::SettingsFileText(back)) != KeyLines(printed)) std::abort();
}

}  // namespace

// Every variable of the table has a grammar here, and every grammar a variable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bool complete = true;
  for (const settings::Setting& setting : settings::Table()) {
    if (GrammarOf(setting.variable)) continue;
    std::fprintf(stderr, "settings fuzz: %s (the setting %s) has no grammar: give it a row in kGrammar\n",
                 setting.variable, setting.name);
    complete = false;
  }
  for (const Grammar& g : kGrammar) {
    if (settings::FindByVariable(g.variable)) continue;
    std::fprintf(stderr, "settings fuzz: kGrammar has a row for %s, which is no setting\n", g.variable);
    complete = false;
  }
  if (!complete) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Entries end at NUL. An entry whose first byte is below 0x20 gets the name that
  // byte picks put in front, so most entries are settings with arbitrary values.
  std::vector<std::string> entries(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) entries.emplace_back();
    else entries.back().push_back(static_cast<char>(data[i]));
  }
  std::vector<const char*> environment;
  bool valid = true;
  for (std::string& e : entries) {
    if (!e.empty() && static_cast<unsigned char>(e[0]) < 0x20)
      e = Names()[static_cast<size_t>(e[0]) % Names().size()] + e.substr(1);
    valid = valid && Valid(e);
    environment.push_back(e.c_str());
  }
  environment.push_back(nullptr);

  settings::Settings parsed;
  std::string error;
  const bool accepted = settings::Parse(environment.data(), &parsed, &error);
  if (accepted != valid) std::abort();
  if (!accepted) {
    if (error.empty()) std::abort();
    for (char c : error) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();  // one printable line
    }
    return 0;
  }
  // A whole run also holds a setting to the one it needs (capture-frames to capture),
  // which the variables alone do not.
  for (const settings::Dependency& d : settings::Dependencies()) {
    if (parsed.sources.contains(d.setting) && !parsed.sources.contains(d.needs)) return 0;
  }
  HoldsTheRoundTrip(parsed);
  return 0;
}
