// The page's key codes translated to the key map's usages (video/keys.h), by name.
#include "video/web/dom_keys.h"

namespace video {

KeyEvent DomKeyEvent(bool down, bool repeat, const char* code, const char* key, bool alt, bool ctrl) {
  char letter = key && key[0] && !key[1] ? key[0] : '\0';
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') letter = '\0';
  return KeyEvent{down, repeat, UsageNamed(code), letter, alt, ctrl};
}

}  // namespace video
