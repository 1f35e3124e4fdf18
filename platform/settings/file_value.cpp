// The settings file's quoting: one grammar for the reader and the writer.
#include "settings/file_value.h"

#include <cstdio>

namespace settings {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the value, written bare, reads back as itself: no blank at either end
// (they are trimmed), no # after a blank (a comment would be refused), no quote
// first (it would start a quoted value), no byte a terminal would not show, no ~
// first in a path (the home folder).
bool ReadsBackBare(std::string_view value, bool path) {
  if (value.empty()) return true;
  if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"') return false;
  if (path && value.front() == '~') return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte < 0x20 || byte >= 0x7f) return false;
    if (value[i] == '#' && i > 0 && IsBlank(value[i - 1])) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string WrittenValue(std::string_view value, bool path) {
  if (ReadsBackBare(value, path)) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool ReadValue(std::string_view written, std::string* value, bool* quoted, std::string* why) {
  *quoted = written.starts_with('"');
  if (!*quoted) {
    *value = std::string(written);
    return true;
  }
  value->clear();
  size_t i = 1;
  for (; i < written.size() && written[i] != '"'; ++i) {
    if (written[i] != '\\') {
      *value += written[i];
      continue;
    }
    const char next = i + 1 < written.size() ? written[i + 1] : '\0';
    if (next == '"' || next == '\\') {
      *value += next;
      ++i;
    } else if (next == 'x' && i + 3 < written.size() && HexDigit(written[i + 2]) >= 0 &&
               HexDigit(written[i + 3]) >= 0) {
      *value += static_cast<char>(HexDigit(written[i + 2]) * 16 + HexDigit(written[i + 3]));
      i += 3;
    } else {
      *why = "in quotes a backslash is \\\", \\\\ or \\xNN";
      return false;
    }
  }
  if (i == written.size()) {
    *why = "the quote is not closed";
    return false;
  }
  if (i + 1 != written.size()) {
    *why = "nothing may follow the closing quote";
    return false;
  }
  return true;
}

}  // namespace settings
