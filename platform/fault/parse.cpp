// QUIB_FAULT's grammar. Every part is checked character by character: no sign but a
// code's minus, no blank anywhere, nothing after the number.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fault/fault.h"

namespace fault {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A call number: decimal digits, from 1.
bool ParseCall(std::string_view text, uint64_t* out) {
  // Nineteen digits give at most 9999999999999999999, which still fits in 64 bits; a twentieth
  // could overflow. Leading zeros are accepted, so 007 is call 7.
  if (text.empty() || text.size() > 19) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value < 1) return false;
  *out = value;
  return true;
}

// A 32-bit result: -?digits in decimal from INT32_MIN to UINT32_MAX, or 0x and one to
// eight hexadecimal digits. The bits are what counts: 0x80004005 and -2147467259 agree.
bool ParseCode(std::string_view text, HRESULT* out) {
  int64_t value = 0;
  // A bare 0x is too short for this branch and fails below, where x is no decimal digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (digits.size() > 8) return false;
    for (char c : digits) {
      const int v = HexValue(c);
      if (v < 0) return false;
      value = value * 16 + v;
    }
  } else {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // A lone minus leaves no digits and is refused. Ten digits cannot overflow the 64-bit value,
    // so the range check can wait until the sign is applied.
    if (digits.empty() || digits.size() > 10) return false;
    for (char c : digits) {
      if (!IsDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > int64_t{UINT32_MAX}) return false;
  }
  *out = static_cast<HRESULT>(static_cast<uint32_t>(value));
  return true;
}

}  // namespace

// Handles one comma-separated item per pass. "Flip@2=1,_lopen" gives {Flip, 2, 1} and then {lopen,
// 1, E_FAIL}. On failure *out still holds the items read before the bad one, so callers must go by
// the return value.
bool ParseFaults(std::string_view text, std::vector<Fault>* out, std::string* why) {
  out->clear();
  while (true) {
    const size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    // An item without @ means the first call, and one without = fails with E_FAIL.
    Fault f{FaultOp::Count, 1, E_FAIL};
    std::string_view code;
    // The code is cut off before the @ is looked for, so the order is fixed: in "Blt=5@2" the code
    // is "5@2", which ParseCode refuses.
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos) {
      code = item.substr(equals + 1);
      item = item.substr(0, equals);
    }
    const size_t at = item.find('@');
    if (at != std::string_view::npos) {
      if (!ParseCall(item.substr(at + 1), &f.call)) {
        *why = "the call number after @ must be a whole number from 1";
        return false;
      }
      item = item.substr(0, at);
    }
    // The view does not end in a null at the item's end, so the name is copied for strcmp. An
    // empty text, a doubled comma or a trailing one gives an empty name, which matches no
    // operation and fails here.
    const auto op = OpFromName(std::string(item).c_str());
    if (!op) {
      *why = "no operation is named \"" + std::string(item) + "\"; known: " + OpNames();
      return false;
    }
    f.op = *op;
    if (equals != std::string_view::npos) {
      if (!ReturnsCode(f.op)) {
        *why = std::string(OpName(f.op)) + " returns a handle and fails with null: it takes no =code";
        return false;
      }
      if (!ParseCode(code, &f.code)) {
        *why = "the code after = must be a 32-bit result, decimal or 0x hexadecimal";
        return false;
      }
    }
    out->push_back(f);
    if (comma == std::string_view::npos) return true;
    text = text.substr(comma + 1);
  }
}

}  // namespace fault
