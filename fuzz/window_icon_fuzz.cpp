// The window icon from an icon group of one image of arbitrary bytes (a PNG or a
// bitmap), offered through the resource table's test seam. The first byte is the
// size the group's entry lists (0 for 256), the rest the image. An icon taken is no
// larger than its entry lists nor than 256x256, with a pixel for each of its places;
// one refused says why in one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/resource.h"
#include "user/host.h"
#include "video/output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int listed = data[0] == 0 ? 256 : data[0];
  // A copy of just the image's bytes, so that reading past them is caught.
  const std::vector<uint8_t> image(data + 1, data + size);
  const uint8_t group[] = {0, 0, 1, 0, 1, 0, data[0], data[0], 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 1, 0};
  const kernel::ResourceRecord table[] = {
      {14 /* RT_GROUP_ICON */, nullptr, 1, nullptr, group, sizeof group},
      {3 /* RT_ICON */, nullptr, 1, nullptr, image.data(), static_cast<uint32_t>(image.size())},
  };
  kernel::ResourceTableForTesting(table, 2);
  video::Icon icon;
  std::string refused;
  if (user::ProcessWindowIcon(&icon, &refused)) {
    if (icon.width < 1 || icon.height < 1 || icon.width > listed || icon.height > listed)
      fuzzing::Fail("window-icon", "an icon larger than its entry lists, or empty");
    if (icon.argb.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
      fuzzing::Fail("window-icon", "not a pixel for each place of the icon");
  } else if (refused.empty() || refused.find('\n') != std::string::npos) {
    fuzzing::Fail("window-icon", "a refusal that is not one line");
  }
  kernel::ResourceTableForTesting(nullptr, 0);
  return 0;
}
