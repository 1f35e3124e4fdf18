// How a value is written in the settings file, for the reader, --print-settings and
// the manual alike. A value is written as it is, or, when that would not read back
// exactly, in double quotes: key = "  a #1 ". Inside the quotes \" is a quote, \\ a
// backslash and \xNN the byte NN; every other byte stands for itself, and a quoted
// value is taken literally (a ~ in it is no home folder).
#pragma once

#include <string>
#include <string_view>

namespace settings {

// value as the file writes it. path: a folder or file, where a bare ~/ means the
// home folder, so a value starting with ~ is quoted.
std::string WrittenValue(std::string_view value, bool path);

// What the file's text after "key =" (blanks trimmed) says: *value, and *quoted when
// it was in quotes. False with the reason (a quote not closed, text after it, an
// escape that is no escape).
bool ReadValue(std::string_view written, std::string* value, bool* quoted, std::string* why);

}  // namespace settings
