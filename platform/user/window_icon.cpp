// The process window's icon for the host: the icon group of its class, or the
// executable's first, read from the resources as Windows reads them. A group
// (RT_GROUP_ICON) lists its images, each an RT_ICON resource: a PNG file, or a
// bitmap with its height doubled for the AND mask after the pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "user/host.h"
#include "user/window_manager.h"
#include "video/png/png.h"

namespace user {
namespace {

// One image of a group: its size (0 for 256) and its RT_ICON identifier.
struct GroupEntry {
  int width;
  int height;
  uint16_t id;
};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return static_cast<uint32_t>(Word(p) | Word(p + 2) << 16); }

// GRPICONDIR: reserved, type 1, a count, then 14 bytes an image.
std::vector<GroupEntry> GroupEntries(const kernel::ResourceRecord& group) {
  std::vector<GroupEntry> entries;
  if (group.size < 6 || Word(group.data + 2) != 1) return entries;
  const size_t count = Word(group.data + 4);
  for (size_t i = 0; i < count && 6 + (i + 1) * 14 <= group.size; ++i) {
    const uint8_t* e = group.data + 6 + i * 14;
    entries.push_back({e[0] ? e[0] : 256, e[1] ? e[1] : 256, Word(e + 12)});
  }
  return entries;
}

// A 32-bit bitmap image: BITMAPINFOHEADER, the pixels bottom up as B, G, R, A, then
// the mask, which the alpha makes redundant. Other depths are not read, nor one
// larger than max_width x max_height.
bool DecodeBitmap(const uint8_t* data, size_t size, int max_width, int max_height, video::Icon* icon,
                  std::string* error) {
  *error =
      "not a PNG, nor a whole 32-bit bitmap of at most " + std::to_string(max_width) + "x" + std::to_string(max_height);
  if (size < 40 || Dword(data) < 40) return false;
  const auto width = static_cast<int32_t>(Dword(data + 4));
  const auto height = static_cast<int32_t>(Dword(data + 8)) / 2;
  const uint16_t bits = Word(data + 14);
  const uint32_t compression = Dword(data + 16);
  if (width <= 0 || height <= 0 || width > max_width || height > max_height || bits != 32 || compression != 0)
    return false;
  const size_t header = Dword(data);
  const size_t row = static_cast<size_t>(width) * 4;
  if (header > size || (size - header) / row < static_cast<size_t>(height)) return false;
  error->clear();
  icon->width = width;
  icon->height = height;
  icon->argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint32_t* out = icon->argb.data();
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* source = data + header + static_cast<size_t>(y) * row;
    for (int x = 0; x < width; ++x) *out++ = Dword(source + x * 4);
  }
  return true;
}

// An image no larger than its directory entry says, nor than 256x256, as the
// format allows.
bool DecodeImage(const kernel::ResourceRecord& image, const GroupEntry& entry, video::Icon* icon, std::string* error) {
  static const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const int max_width = std::min(entry.width, 256), max_height = std::min(entry.height, 256);
  if (image.size >= sizeof kPngSignature && std::memcmp(image.data, kPngSignature, sizeof kPngSignature) == 0) {
#if defined(__EMSCRIPTEN__)
    *error = "a PNG, which the page does not read";
    return false;  // the page has no PNG reader, and its tab's icon is the page's own
#else
    return video::ReadArgbPng(image.data, image.size, max_width, max_height, &icon->width, &icon->height, &icon->argb,
                              error);
#endif
  }
  return DecodeBitmap(image.data, image.size, max_width, max_height, icon, error);
}

const kernel::ResourceRecord* IconGroup() {
  const Window* window = LookupWindow(ProcessWindow());
  const uint16_t named = window ? IconGroupOf(window->class_icon) : 0;
  if (named) return kernel::FindResourceRecord(MAKEINTRESOURCEA(named), RT_GROUP_ICON);
  return kernel::FirstResourceRecord(RT_GROUP_ICON);
}

}  // namespace

bool ProcessWindowIcon(video::Icon* icon) {
  std::string refused;
  return ProcessWindowIcon(icon, &refused);
}

bool ProcessWindowIcon(video::Icon* icon, std::string* refused) {
  refused->clear();
  const kernel::ResourceRecord* group = IconGroup();
  if (!group) {
    *refused = "no icon group";
    return false;
  }
  std::vector<GroupEntry> entries = GroupEntries(*group);
  if (entries.empty()) *refused = "a group listing no image";
  // The largest first; the window manager scales it to what it shows.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const GroupEntry& a, const GroupEntry& b) { return a.width * a.height > b.width * b.height; });
  for (const GroupEntry& entry : entries) {
    const kernel::ResourceRecord* image = kernel::FindResourceRecord(MAKEINTRESOURCEA(entry.id), RT_ICON);
    std::string error = "no such RT_ICON";
    if (image && DecodeImage(*image, entry, icon, &error)) {
      refused->clear();
      return true;
    }
    *refused += (refused->empty() ? "" : "; ") + std::string("image ") + std::to_string(entry.id) + " (listed " +
                std::to_string(entry.width) + "x" + std::to_string(entry.height) + "): " + error;
  }
  return false;
}

}  // namespace user
