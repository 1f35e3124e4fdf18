// --help, --version and the manual's sections, made from the table of settings.
#include "settings/help.h"

#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/file_value.h"
#include "settings/shown.h"
#include "settings/table.h"

#ifndef QUIB_VERSION_TEXT
#error "the build gives QUIB_VERSION_TEXT, the project's version"
#endif

namespace settings {
namespace {

// One unbroken line of plain text, since each place that shows it fills it differently: Wrapped
// for the two helps, roff for the manual.
constexpr const char* kNotice =
    "Photosensitivity: for about one second in every 6.6 the whole screen turns into a fine black-and-white "
    "grid that moves every frame. If flashing or fine moving patterns affect you, do not watch it.";

// The last field is platform_own. ManualKeys gathers the names of the rows where it is true into
// its closing sentence, so a row added with true changes that sentence too.
constexpr Key kKeys[] = {
    {"Escape", "end the demo", false},
    {"Alt+F4", "close the window, as Escape does", false},
    {"Alt+Enter", "switch between full screen and a window", true},
    {"F9", "next scale: auto, integer, fit, and round again", true},
    {"F12",
     "write the frame on screen as an indexed PNG with its palette into screenshot-folder, else the pictures "
     "folder's quib ($XDG_PICTURES_DIR, else its line in ~/.config/user-dirs.dirs, else ~/Pictures; made when "
     "missing), else, saying why, the current folder, named by the date and the frame's number; the file's path "
     "is said on standard error",
     true},
    {"Shift+F12",
     "start recording what the window shows into record-folder, else the videos folder's quib ($XDG_VIDEOS_DIR, "
     "else its line in ~/.config/user-dirs.dirs, else ~/Videos; made when missing), else, saying why, the current "
     "folder, as record-format names (mp4 unless set), "
     "named by the date and the first frame's number; Shift+F12 again ends the clip and says its path on standard "
     "error",
     true},
    {"Pause",
     "freeze the picture: the flip waits, so every animation holds; Pause again goes on where it stopped (F9, "
     "F12 and Alt+Enter still work, and Escape ends the demo)",
     true},
};

// The keys a page has: Alt+Enter and F11 are the page's own switch, and F12 the
// browser's.
constexpr Key kPageKeys[] = {
    {"Escape", "end the demo", false},
    {"Alt+Enter, F11", "switch the page to full screen and back, as the button does", true},
    {"F9", "next scale: auto, integer, fit, and round again", true},
    {"Pause",
     "freeze the picture: the flip waits, so every animation holds; Pause again goes on where it stopped (F9 and "
     "full screen still work, and Escape ends the demo)",
     true},
};

// What a page takes: it has one output and no window of its own to choose, present
// or wait for, no folder to capture into and no settings file; the rest are the
// desktop's alone.
constexpr std::string_view kPageSettings[] = {"scale", "refresh", "frames", "fault", "fault-calls"};

// Compares by content, not by pointer. A name in kPageSettings that matches no row of the table is
// not reported; it just never shows up in the page's help.
bool PageTakes(const Setting& s) {
  for (std::string_view name : kPageSettings) {
    if (name == s.name) return true;
  }
  return false;
}

// The default a page has where it differs from the desktop's.
const char* PageFallback(const Setting& s) { return std::string_view(s.name) == "refresh" ? "60" : s.fallback; }

// Text shorter than width is filled up to it: "-h, --help" is 10 characters, so at 28 it gets 18
// blanks. Text that is already as wide gets two blanks instead, so what follows is pushed right
// but never touches it.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  else text += "  ";
  return text;
}

// Words filled into lines of at most 80 columns, each line indented.
std::string Wrapped(std::string_view text, size_t indent) {
  // The line starts as nothing but its indent, so line.size() > indent is the test for whether it
  // holds a word yet.
  std::string out, line(indent, ' ');
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the blank before the word: a line of 70 takes a word of 9 (80 columns) and breaks
    // before one of 10. Without the first condition a word too long for any line would push out an
    // empty line before it; as it is, such a word stands uncut on a line of its own.
    if (line.size() > indent && line.size() + 1 + word.size() > 80) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
  }
  // The last line is still pending here. It is added even when the text was empty, so the result
  // ends in a newline and starts with the full indent, which Commented and Hanging both rely on.
  return out + line + "\n";
}

// The text filled into comment lines of a settings file.
std::string Commented(std::string_view text) {
  // The indent of 2 leaves room for the mark: the # replaces the first blank and the second stays,
  // so a line keeps its width within the 80 columns.
  std::string filled = Wrapped(text, 2), out;
  for (size_t start = 0; start < filled.size();) {
    const size_t end = filled.find('\n', start);
    out += '#';
    // Skips the blank the # replaced and takes the newline along: for "  ab\n", start is 0 and end
    // 4, so 4 characters from 1 on are copied, " ab\n". The find can't fail, as each line from
    // Wrapped ends in a newline.
    out.append(filled, start + 1, end - start);
    start = end + 1;
  }
  return out;
}

// The text filled after the prefix, later lines indented as far as the prefix.
std::string Hanging(const std::string& prefix, std::string_view text) {
  // Filled as if the prefix were blanks, then exactly that many blanks are cut off and the prefix
  // put there, so the first line breaks at the same column as the rest.
  std::string filled = Wrapped(text, prefix.size());
  return prefix + filled.substr(prefix.size());
}

// roff: a leading dot or quote would be a request, a backslash an escape.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else out += c;
  }
  // \& prints nothing but keeps the dot or quote from being first on its line. Only the start of
  // the text is guarded, so pass text without newlines. This comes after the loop, which would
  // otherwise escape the backslash added here.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// An option's name or value as typed: its dashes are minus signs, not hyphens.
std::string Typed(std::string_view text) {
  std::string out;
  // Runs over what Roff returns, not the other way round: Roff would turn the backslash of each \-
  // into \e. The name fault-calls comes out as fault\-calls.
  for (char c : Roff(text)) {
    if (c == '-') out += "\\-";
    else out += c;
  }
  return out;
}

// A sentence from a meaning written in lower case.
std::string Sentence(std::string_view meaning) {
  std::string out = Roff(meaning);
  // Where Roff put an escape first, this is a backslash and toupper leaves it alone. The cast is
  // needed because toupper is undefined for a negative char. The full stop is added below, so a
  // meaning must not bring its own.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + ".";
}

}  // namespace

std::span<const Key> Keys() { return kKeys; }

// The two literals are joined by the compiler, so the build must define QUIB_VERSION_TEXT as a
// quoted string, not as a bare number.
std::string VersionText() { return "quib " QUIB_VERSION_TEXT; }

std::string HelpText() {
#if defined(__EMSCRIPTEN__)
  // In a page build the function ends here; what follows is still compiled, so it must stay valid
  // there too.
  return PageHelpText();
#endif
  std::string h = "Usage: quib [OPTION]...\n" +
                  Wrapped("A 640x480 8-bit graphics demo: a zooming grid, a gliding logo and two text scrollers.", 0) +
                  "\nOptions:\n";
  h += "  " + Padded("-h, --help", 28) + "show this help and exit\n";
  h += "  " + Padded("-V, --version", 28) + "show the name and version and exit\n";
  for (const Switch& sw : Switches()) {
    // Four blanks are as wide as "-x, ", so the long names line up whether or not a switch has a
    // letter.
    std::string spelled = sw.letter ? std::string("-") + sw.letter + ", " : "    ";
    h += "  " + Padded(spelled + "--" + sw.name, 28) + sw.meaning + "\n";
  }
  h += "  " + Padded("    --config=FILE", 28) + "read settings from FILE instead of the usual file\n";
  h += "  " + Padded("    --print-settings", 28) + "print the settings in force as quib.conf; exit\n";
  h += "  " + Padded("    --", 28) + "end the options: the rest is the demo's\n";
  h += "\n" + Wrapped(
                  "Settings: each as an option --NAME=VALUE, a variable QUIB_*=VALUE or a line NAME = VALUE "
                  "in $XDG_CONFIG_HOME/quib/quib.conf (else ~/.config/quib/quib.conf). An option beats the "
                  "variable, which beats the file, which beats the default. A value is joined to its option by =.",
                  0);
  // Two passes over one table: the ordinary settings first, then those for tests under their own
  // heading, each group in the table's order. A new row needs no change here.
  for (bool tests : {false, true}) {
    if (tests) h += "For tests:\n";
    for (const Setting& s : Table()) {
      if (s.for_tests != tests) continue;
      h += "  " + Padded(std::string("--") + s.name + "=" + s.values, 28) + s.variable + "\n";
      h += Wrapped(std::string(s.meaning) + " (default: " + s.fallback + ")", 6);
    }
  }
  h += "\nKeys while it runs:\n";
  // Two blanks and a 12-wide name put the meanings at column 14, and Hanging indents later lines
  // to match. A name of 12 or more characters would shift its own meaning out of line.
  for (const Key& k : kKeys) h += Hanging("  " + Padded(k.name, 12), k.meaning);
  h += "\n" +
       Wrapped(
           "Exit status: 0 after Escape or a close request, 1 after a failed set-up, flip, capture or clip, "
           "2 for a refused option or setting, or no display (or no window module) without --headless.",
           0) +
       "\n";
  h += Wrapped(kNotice, 0);
  return h;
}

std::string PageHelpText() {
  std::string h = Wrapped("A 640x480 8-bit graphics demo: a zooming grid, a gliding logo and two text scrollers.", 0) +
                  "\n" +
                  Wrapped(
                      "Settings go in the page's address by the desktop's option names: ?scale=fit&frames=600 "
                      "is quib --scale=fit --frames=600.",
                      0) +
                  "\n";
  for (bool tests : {false, true}) {
    if (tests) h += "For tests:\n";
    for (const Setting& s : Table()) {
      // The same two passes as HelpText, with the settings a page doesn't take left out.
      // PageFallback replaces the table's default below, so refresh is shown with 60.
      if (s.for_tests != tests || !PageTakes(s)) continue;
      h += "  " + std::string(s.name) + "=" + s.values + "\n";
      h += Wrapped(std::string(s.meaning) + " (default: " + PageFallback(s) + ")", 6);
    }
  }
  h += "\nKeys while it runs:\n";
  // Wider than the desktop's 12 because "Alt+Enter, F11" alone is 14 characters.
  for (const Key& k : kPageKeys) h += Hanging("  " + Padded(k.name, 16), k.meaning);
  h += Wrapped("F12 is the browser's own: a page writes no screenshot.", 2) + "\n";
  h += Wrapped(kNotice, 0);
  return h;
}

std::string SettingsFileText(const Settings& s) {
  std::string text =
      "# quib.conf: the settings in force, as quib --print-settings wrote them. Saved as\n"
      "# $XDG_CONFIG_HOME/quib/quib.conf (else ~/.config/quib/quib.conf) it gives them\n"
      "# again; an option or a QUIB_* variable beats the file. Comments take a whole line;\n"
      "# a value in double quotes is taken as it is (\\\" a quote, \\\\ a backslash, \\xNN a byte).\n";
  for (const Setting& setting : Table()) {
    text += '\n';
    text += Commented(std::string(setting.meaning) + " (" + setting.values + "; default: " + setting.fallback + ")");
    // The sources are keyed by setting name and hold the text as given and where it came from. No
    // entry means the default is in force, so the key is written commented out or only mentioned.
    const auto given = s.sources.find(setting.name);
    if (given == s.sources.end()) {
      // Uncommented, the line gives the default again; a default that no value
      // spells ("never"; "off", which for a folder would name one) is had by
      // leaving the key out.
      Settings scratch;
      // The test is the assignment itself, tried on a scratch Settings so that s stays as it is;
      // the reason for a refusal is not used. Paths are ruled out first, since Assign could take a
      // word like "off" as a folder's name.
      std::string why;
      if (!TakesAPath(setting) && Assign(setting, setting.fallback, &scratch, &why)) {
        text += "# from the default\n#" + std::string(setting.name) + " = " +
                WrittenValue(setting.fallback, TakesAPath(setting)) + "\n";
      } else {
        text += "# from the default, which no value gives: leave " + std::string(setting.name) + " out\n";
      }
    } else {
      // The value as given, quoted where it would not read back bare.
      text += "# from " + Shown(given->second.where) + "\n" + setting.name + " = " +
              WrittenValue(given->second.value, TakesAPath(setting)) + "\n";
    }
  }
  return text;
}

std::string ManualSections() {
  std::string m = ".SH OPTIONS\n";
  m += ".TP\n.BR \\-h \", \" \\-\\-help\nShows the options and settings and exits.\n";
  m += ".TP\n.BR \\-V \", \" \\-\\-version\nShows the name and version and exits.\n";
  for (const Switch& sw : Switches()) {
    m += ".TP\n";
    // .BR sets its arguments in bold and roman by turns, so the quoted ", " is the roman one
    // between two bold names; the quotes keep its blank inside one argument.
    if (sw.letter) m += std::string(".BR \\-") + sw.letter + " \", \" \\-\\-" + Typed(sw.name) + "\n";
    else m += ".B \\-\\-" + Typed(sw.name) + "\n";
    m += Sentence(sw.meaning) + "\n";
  }
  m += ".TP\n.BI \\-\\-config= FILE\nReads the settings from \\fIFILE\\fR instead of the usual file; it must exist.\n";
  m += ".TP\n.B \\-\\-print\\-settings\nPrints the settings in force as a settings file that can be saved as "
       "quib.conf: every key with what it means, its value and where that came from (an option, a variable, "
       "the file and its line), those left at their default commented out; then exits.\n";
  m += ".TP\n.B \\-\\-\nEnds the options: what follows is the demo's command line, not read as options.\n";
  m += ".SH SETTINGS\n"
       "Each setting can be given as an option \\fB\\-\\-\\fINAME\\fB=\\fIVALUE\\fR, as an environment variable\n"
       "and as a line of the settings file (see FILES).\n"
       "An option beats the variable, which beats the file, which beats the default.\n"
       "An option that takes a value takes it after \\fB=\\fR, never as the next word.\n"
       "Every value is checked, wherever it comes from: numbers are decimal digits, with a dot and\n"
       "more digits where a fraction makes sense, with no sign and no blank; a value with a control\n"
       "character is refused.\n"
       "Anything refused is named in one line on standard error and the program exits with status 2.\n";
  for (const Setting& s : Table()) {
    m += ".TP\n";
    // The middle argument is .BR's roman turn, so the values are switched to italic by hand with
    // \fI and back with \fR before the comma. Typed keeps the dashes of names and values as minus
    // signs, to be copied from the page as typed.
    m += std::string(".BR \\-\\-") + Typed(s.name) + "= \"\\fI" + Typed(s.values) + "\\fR, \" " + Typed(s.variable) +
         "\n";
    m += Sentence(s.meaning) + "\nDefault: " + Roff(s.fallback) + ".\n";
  }
  return m;
}

std::string ManualKeys() {
  std::string m = ".SH KEYS\n";
  std::vector<std::string> own;
  for (const Key& k : kKeys) {
    m += ".TP\n.B " + Roff(k.name) + "\n" + Sentence(k.meaning) + "\n";
    // Collected in the same walk that writes the entries, so the closing sentence follows the
    // table's order.
    if (k.platform_own) own.push_back(Roff(k.name));
  }
  m += ".PP\n";
  // Gives "Alt+Enter, F9, F12, Shift+F12 and Pause". The test for the first name comes before the
  // one for the last, so a single name would get no "and". With no such key the sentence would
  // have no subject, so the table must keep at least one.
  for (size_t i = 0; i < own.size(); ++i) m += (i == 0 ? "" : i + 1 == own.size() ? " and " : ", ") + own[i];
  return m + " are the platform's own keys and never reach the demo.\n";
}

// Roff leaves the notice on one input line; the manual's formatter does the filling.
std::string ManualNotice() { return ".SH PHOTOSENSITIVITY\n" + Roff(kNotice) + "\n"; }

}  // namespace settings
