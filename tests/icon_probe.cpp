// quib-icon-probe IMAGE LISTED: the window icon the layer takes from an icon group
// listing one image LISTEDxLISTED (1 to 256), whose RT_ICON is the file IMAGE (a PNG
// or a bitmap), through the same resource lookup the executable's own icon takes.
// Prints "icon WxH" and exits 0 when it is taken; says why on standard error and
// exits 1 when it is refused; 2 for bad arguments or an unreadable file. Used by
// tests/scripts/icon_bounds_test.sh, which watches its peak memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "user/host.h"
#include "video/output.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quib-icon-probe IMAGE LISTED\n");
    return 2;
  }
  char* end = nullptr;
  const long listed = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || listed < 1 || listed > 256) {
    std::fprintf(stderr, "quib-icon-probe: %s is no size from 1 to 256\n", argv[2]);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<unsigned char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.is_open() || file.bad() || image.empty()) {
    std::fprintf(stderr, "quib-icon-probe: can't read %s\n", argv[1]);
    return 2;
  }
  // GRPICONDIR with one GRPICONDIRENTRY: 256 is listed as 0.
  const auto size = static_cast<unsigned char>(listed == 256 ? 0 : listed);
  const unsigned char group[] = {0, 0, 1, 0, 1, 0, size, size, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 1, 0};
  const kernel::ResourceRecord table[] = {
      {14, nullptr, 1, nullptr, group, sizeof group},
      {3, nullptr, 1, nullptr, image.data(), static_cast<uint32_t>(image.size())},
  };
  kernel::ResourceTableForTesting(table, 2);
  video::Icon icon;
  std::string refused;
  if (!user::ProcessWindowIcon(&icon, &refused)) {
    std::fprintf(stderr, "quib-icon-probe: refused: %s\n", refused.c_str());
    return 1;
  }
  std::printf("icon %dx%d\n", icon.width, icon.height);
  return 0;
}
