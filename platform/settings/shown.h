// Shown: what quib prints of a name, a path or a value from outside, so that a line
// of its messages stays one line that reads as it was typed.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// The text as it can be shown on one line, every byte from outside as it reads: control
// bytes, DEL and bytes that are no UTF-8 as \n, \t, \xNN; characters that show nothing
// or reorder the line (bidirectional controls, zero-width ones, the byte-order mark)
// as \uNNNN; a backslash doubled.
std::string Shown(std::string_view text);

}  // namespace settings
