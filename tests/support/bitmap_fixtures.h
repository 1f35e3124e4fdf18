// Small bitmaps made by the tests: .bmp files and packed bitmaps of any depth and
// header, well-formed or not, files in a scratch folder, and stand-in resource tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/resource_table.h"
#include "windows.h"

namespace fixtures {

// n colours that differ from one another: entry k of a table.
RGBQUAD DistinctColour(int k);
std::vector<RGBQUAD> DistinctColours(int n);

struct BitmapRecipe {
  int32_t width = 8;
  int32_t height = 6;  // rows; the bitmap is written bottom-up unless top_down
  bool top_down = false;
  uint16_t bits = 8;
  uint32_t header_size = 40;  // 40, 52, 56, 108, 124 (or anything, to make it malformed)
  uint32_t compression = BI_RGB;
  uint32_t colours_used = 0;                          // biClrUsed as written
  std::vector<RGBQUAD> table = DistinctColours(256);  // as written, whatever biClrUsed says
  uint32_t masks[3] = {0, 0, 0};                      // written for BI_BITFIELDS (behind a 40-byte header, else inside)
  // The pixel at (x, y) from the top left: an index up to 8 bits, else the bits of
  // the pixel (0xRRGGBB for 24 bits).
  std::function<uint32_t(int x, int y)> pixel = [](int x, int y) { return static_cast<uint32_t>(x + 3 * y); };
};

// Info header, masks, colour table and rows, as a resource holds a bitmap.
std::vector<uint8_t> PackedBitmap(const BitmapRecipe& recipe);
// The same behind a 14-byte file header whose offset points at the rows.
std::vector<uint8_t> BitmapFile(const BitmapRecipe& recipe);

// The display palette, as the logo's colour table and the demo's look require it:
// entry i as (red, green, blue), flags 0.
PALETTEENTRY DisplayColour(int i);
// The default colours, the 3-3-2 ramp: eight levels of red and green, four of blue.
PALETTEENTRY RampColour(int i);

// A file's bytes; empty when it can't be read.
std::vector<uint8_t> ReadFile(const std::string& path);
// A file of the source tree, such as "res/logo.bmp".
std::vector<uint8_t> ReadSourceFile(const std::string& relative);

// A file in the tests' scratch folder, removed again when this goes.
class ScratchFile {
 public:
  explicit ScratchFile(const std::vector<uint8_t>& bytes);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// While alive, the executable's resources are these bitmaps (and only these).
class ScopedBitmapResources {
 public:
  struct Entry {
    uint16_t id;       // 0 for a named one
    const char* name;  // null for an integer identifier
    std::vector<uint8_t> bytes;
  };
  explicit ScopedBitmapResources(std::vector<Entry> entries);
  ~ScopedBitmapResources();
  ScopedBitmapResources(const ScopedBitmapResources&) = delete;
  ScopedBitmapResources& operator=(const ScopedBitmapResources&) = delete;

 private:
  std::vector<Entry> entries_;
  std::vector<kernel::ResourceRecord> records_;
};

}  // namespace fixtures
