// Names of parameterised test cases that read as words, for ctest's list and output.
#pragma once

#include <cctype>
#include <string>

namespace quibtest {

// The text as a GoogleTest name: letters and digits kept, every other run folded to
// one '_' ("F9 held" gives F9_held). The cases of a table must differ in it.
inline std::string Words(const std::string& text) {
  std::string name;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
    else if (!name.empty() && name.back() != '_') name.push_back('_');
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

// A readable GoogleTest parameter name from any text: letters and digits kept, the
// rest folded to '_', the case's index in front so names stay unique.
inline std::string ParamName(size_t index, const std::string& text) {
  std::string name(1, 'c');
  name.append(std::to_string(index));
  name.push_back('_');
  for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P over cases with a `what` field.
struct ByWhat {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return Words(info.param.what);
  }
};

}  // namespace quibtest
