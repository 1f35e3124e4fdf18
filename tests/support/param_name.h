#pragma once

#include <cctype>
#include <string>

namespace quibtest {

// A readable GoogleTest parameter name from any text: letters and digits kept, the
// rest folded to '_', the case's index in front so names stay unique.
inline std::string ParamName(size_t index, const std::string& text) {
  std::string name(1, 'c');
  name.append(std::to_string(index));
  name.push_back('_');
  for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

}  // namespace quibtest
