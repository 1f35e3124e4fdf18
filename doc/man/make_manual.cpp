// Writes the manual page: the template with its settings marker line replaced by the
// OPTIONS and SETTINGS sections made from the table of settings.
//   quib-make-manual TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "settings/help.h"

// The template's line that the sections take the place of.
constexpr const char* kMarker = ".\\\" (the options and settings sections go here)";

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quib-make-manual TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream page;
  std::string line;
  bool replaced = false;
  while (std::getline(in, line)) {
    if (line == kMarker) {
      page << settings::ManualSections();
      replaced = true;
    } else {
      page << line << '\n';
    }
  }
  if (!in.eof() || !replaced) {
    std::cerr << "quib-make-manual: " << argv[1] << " can't be read or has no settings marker\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << page.str();
  return out.good() ? 0 : 1;
}
