// Shown: text from outside made safe to print on one line.
#include "settings/shown.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace settings {
namespace {

// Characters that show nothing, or turn the text around them: C1 controls, the soft
// hyphen, the bidirectional marks, embeddings and isolates, zero-width characters,
// the byte-order mark, interlinear annotations and tags.
bool Invisible(uint32_t c) {
  return (c >= 0x80 && c <= 0x9f) || c == 0xad || c == 0x61c || c == 0x180e || (c >= 0x200b && c <= 0x200f) ||
         (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb) ||
         c == 0xe0001 || (c >= 0xe0020 && c <= 0xe007f);
}

// The UTF-8 sequence at the start of text: its length and code point; 0 when it is
// not one (a stray or missing continuation, an overlong form, a surrogate).
size_t DecodeUtf8(std::string_view text, uint32_t* code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
  if (length == 0 || text.size() < length) return 0;
  uint32_t c = lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3f);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  *code = c;
  return length;
}

}  // namespace

std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\n':
        shown += "\\n";
        ++i;
        continue;
      case '\t':
        shown += "\\t";
        ++i;
        continue;
      case '\r':
        shown += "\\r";
        ++i;
        continue;
      case '\\':
        shown += "\\\\";
        ++i;
        continue;
      default: break;
    }
    if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
      ++i;
      continue;
    }
    uint32_t code = 0;
    const size_t length = byte >= 0x80 ? DecodeUtf8(text.substr(i), &code) : 0;
    if (length == 0) {  // a control byte, DEL, or a byte that is no UTF-8
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
      ++i;
    } else if (Invisible(code)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, code > 0xffff ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(code));
      shown += escaped;
      i += length;
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  return shown;
}

}  // namespace settings
