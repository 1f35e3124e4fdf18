// A user-dirs.dirs text of arbitrary bytes, read for one of the desktop's folders.
// The first byte chooses the folder (pictures or videos), the rest is the text. The
// folder given is absolute, holds no control byte, and comes from a line that names
// the variable; a line refused is one that names it; and a line naming an absolute
// folder added at the end is the one that counts, as the last line does for a shell.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kernel/user_dirs.h"

namespace {

bool HasControlByte(std::string_view text) {
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// The text's line number n (from 1).
std::string_view Line(std::string_view text, int n) {
  for (int i = 1; i < n; ++i) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const kernel::UserDir& dir = data[0] & 1 ? kernel::kVideosDir : kernel::kPicturesDir;
  // A copy of just the text's bytes, so that reading past them is caught.
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  int refused = 0;
  const std::string folder = kernel::UserDirFromFile(text, dir.variable, "/home/user", &refused);
  if (!folder.empty()) {
    if (folder[0] != '/') fuzzing::Fail("user-dirs", "a folder that is not absolute");
    if (HasControlByte(folder)) fuzzing::Fail("user-dirs", "a folder with a control byte");
    if (text.find(dir.variable) == std::string::npos) fuzzing::Fail("user-dirs", "a folder no line names");
  }
  if (refused != 0 && Line(text, refused).find(dir.variable) == std::string_view::npos)
    fuzzing::Fail("user-dirs", "a line refused that does not name the variable");
  const std::string last = text + "\n" + dir.variable + "=\"/last/line\"\n";
  if (kernel::UserDirFromFile(last, dir.variable, "/home/user") != "/last/line")
    fuzzing::Fail("user-dirs", "a last line that does not count");
  return 0;
}
