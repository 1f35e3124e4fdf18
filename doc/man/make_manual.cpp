// Writes the manual page: the template with each of its marker lines replaced by the
// sections made from the table of settings and the list of keys.
//   quib-make-manual TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "settings/help.h"

// The template's lines that the sections take the place of, each there once.
struct Marker {
  const char* line;
  std::string (*sections)();
};
const Marker kMarkers[] = {
    {".\\\" (the options and settings sections go here)", settings::ManualSections},
    {".\\\" (the keys go here)", settings::ManualKeys},
    {".\\\" (the photosensitivity notice goes here)", settings::ManualNotice},
};

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quib-make-manual TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream page;
  std::string line;
  size_t replaced = 0;
  while (std::getline(in, line)) {
    const Marker* marker = nullptr;
    for (const Marker& m : kMarkers) {
      if (line == m.line) marker = &m;
    }
    if (marker) {
      page << marker->sections();
      ++replaced;
    } else {
      page << line << '\n';
    }
  }
  if (!in.eof() || replaced != std::size(kMarkers)) {
    std::cerr << "quib-make-manual: " << argv[1] << " can't be read or lacks one of its section markers\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << page.str();
  return out.good() ? 0 : 1;
}
