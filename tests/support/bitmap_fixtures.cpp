/*
 * Builds bitmaps byte by byte from a recipe, so that a test can set a header field without the
 * others following it. PackedBitmap writes header, masks, table and rows in that order, and
 * BitmapFile puts a file header in front of its result. The bytes then reach the code under test
 * either as a scratch file or as a resource table, both of which are taken away again by a
 * destructor.
 */
#include "support/bitmap_fixtures.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "kernel/resource.h"

namespace fixtures {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rows are padded with zeros to a multiple of four bytes: 5 pixels of 4 bits are 20 bits, and (20
// + 31) / 32 * 4 is 4 bytes. A depth with no case below leaves its row all zero.
std::vector<uint8_t> Row(const BitmapRecipe& recipe, int y) {
  const size_t stride = (static_cast<size_t>(recipe.width) * recipe.bits + 31) / 32 * 4;
  std::vector<uint8_t> row(stride, 0);
  for (int x = 0; x < recipe.width; ++x) {
    const uint32_t v = recipe.pixel(x, y);
    switch (recipe.bits) {
      // The leftmost pixel goes in the highest bits, so x = 0 is shifted by 7 here and by 4 in the
      // 4-bit case. The row must start zeroed, as pixels are ORed in.
      case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
      case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
      case 8: row[x] = static_cast<uint8_t>(v); break;
      case 16: row[2 * x] = static_cast<uint8_t>(v), row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
      case 24:
        row[3 * x] = static_cast<uint8_t>(v);  // blue, green, red
        row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        break;
      case 32:
        for (int b = 0; b < 4; ++b) row[4 * x + b] = static_cast<uint8_t>(v >> (8 * b));
        break;
      default: break;
    }
  }
  return row;
}

}  // namespace

std::vector<uint8_t> PackedBitmap(const BitmapRecipe& recipe) {
  std::vector<uint8_t> out;
  const size_t stride = (static_cast<size_t>(recipe.width) * recipe.bits + 31) / 32 * 4;
  Put32(out, recipe.header_size);
  Put32(out, static_cast<uint32_t>(recipe.width));
  Put32(out, static_cast<uint32_t>(recipe.top_down ? -recipe.height : recipe.height));
  Put16(out, 1);
  Put16(out, recipe.bits);
  Put32(out, recipe.compression);
  Put32(out, static_cast<uint32_t>(stride * static_cast<size_t>(recipe.height)));
  Put32(out, 2835);  // 72 dots an inch
  Put32(out, 2835);
  Put32(out, recipe.colours_used);
  Put32(out, 0);
  // Only a 40-byte header has its masks behind it. Longer ones hold them inside, and writing them
  // twice would shift the table and the rows.
  const bool masks_outside = recipe.compression == BI_BITFIELDS && recipe.header_size == 40;
  // A longer header: the masks in its first extra bytes, the rest zero.
  for (uint32_t i = 40; i < recipe.header_size; i += 4) Put32(out, i < 52 ? recipe.masks[(i - 40) / 4] : 0);
  // Cuts off what the loop wrote past an odd size: for 50 it wrote up to byte 52. A size under 40
  // is only claimed in the first field, and the 40 bytes of fields stay.
  out.resize(recipe.header_size >= 40 ? recipe.header_size : out.size());
  if (masks_outside) {
    for (uint32_t mask : recipe.masks) Put32(out, mask);
  }
  for (const RGBQUAD& c : recipe.table) {
    out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
  }
  for (int r = 0; r < recipe.height; ++r) {
    const std::vector<uint8_t> row = Row(recipe, recipe.top_down ? r : recipe.height - 1 - r);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<uint8_t> BitmapFile(const BitmapRecipe& recipe) {
  const std::vector<uint8_t> dib = PackedBitmap(recipe);
  const size_t stride = (static_cast<size_t>(recipe.width) * recipe.bits + 31) / 32 * 4;
  // Counted back from the end, so it holds whatever header, masks and table come before. The
  // default recipe packs into 40 + 1024 + 48 = 1112 bytes, which puts the rows at 14 + 1112 - 48 =
  // 1078.
  const size_t rows_at = 14 + dib.size() - stride * static_cast<size_t>(recipe.height);
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, static_cast<uint32_t>(14 + dib.size()));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(rows_at));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// The third channel is k itself, so no two entries below 256 are equal. The product is taken
// before the remainder: k = 60 gives 255 - 300 % 256 = 211 in the second.
RGBQUAD DistinctColour(int k) {
  // Steps far apart in every channel, so the nearest colour of each is itself.
  return RGBQUAD{static_cast<BYTE>(17 * (k % 16)), static_cast<BYTE>(255 - 5 * k % 256), static_cast<BYTE>(k), 0};
}

std::vector<RGBQUAD> DistinctColours(int n) {
  std::vector<RGBQUAD> out;
  out.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) out.push_back(DistinctColour(k));
  return out;
}

// Each range subtracts its own first index, so 18 to 32 read light yellows 0 to 14. Entries 38 and
// 39 are the same blue, so a colour doesn't always lead back to one index. A negative i would read
// before a table.
PALETTEENTRY DisplayColour(int i) {
  // Black; sixteen dark yellows; one olive; fifteen light yellows up to full yellow;
  // magenta, the colour key; the eight blues of the glyphs; white for the rest.
  static const int kDarkYellows[] = {8, 16, 24, 33, 41, 49, 57, 66, 74, 82, 90, 99, 107, 115, 123, 132};
  static const int kLightYellows[] = {140, 148, 156, 165, 173, 181, 189, 198, 206, 214, 222, 231, 239, 247, 255};
  static const PALETTEENTRY kBlues[] = {{0, 192, 224, 0}, {0, 160, 192, 0}, {0, 128, 160, 0}, {0, 96, 128, 0},
                                        {0, 64, 96, 0},   {0, 64, 96, 0},   {0, 32, 64, 0},   {0, 0, 32, 0}};
  auto yellow = [](int level) { return PALETTEENTRY{static_cast<BYTE>(level), static_cast<BYTE>(level), 0, 0}; };
  if (i == 0) return {0, 0, 0, 0};
  if (i <= 16) return yellow(kDarkYellows[i - 1]);
  if (i == 17) return {132, 132, 66, 0};
  if (i <= 32) return yellow(kLightYellows[i - 18]);
  if (i == 33) return {255, 0, 255, 0};
  if (i <= 41) return kBlues[i - 34];
  return {255, 255, 255, 0};
}

// Three bits of red, three of green, two of blue, from the top: 174 is 101 011 10, which gives
// levels 5, 3 and 2, or (182, 109, 170).
PALETTEENTRY RampColour(int i) {
  static const BYTE kLevels[] = {0, 36, 72, 109, 145, 182, 218, 255};
  static const BYTE kBlueLevels[] = {0, 85, 170, 255};
  return {kLevels[(i >> 5) & 7], kLevels[(i >> 2) & 7], kBlueLevels[i & 3], 0};
}

// A stream that didn't open gives an iterator already at its end, so a missing file and an empty
// one look alike.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadSourceFile(const std::string& relative) {
  return ReadFile(std::string(QUIB_SOURCE_DIR) + "/" + relative);
}

ScratchFile::ScratchFile(const std::vector<uint8_t>& bytes) {
  static std::atomic<int> next{0};
  // The process id keeps test programs running side by side apart, and the counter the files
  // within one.
  path_ = testing::TempDir() + "quib-fixture-" + std::to_string(getpid()) + "-" + std::to_string(next++) + ".bmp";
  std::ofstream out(path_, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

// The records point into entries_, so that vector must stay unchanged while this object lives.
ScopedBitmapResources::ScopedBitmapResources(std::vector<Entry> entries) : entries_(std::move(entries)) {
  for (const Entry& e : entries_) {
    records_.push_back({2, nullptr, e.id, e.name, e.bytes.data(), static_cast<uint32_t>(e.bytes.size())});
  }
  // Comes after the last push_back, since a growing vector can move its records.
  kernel::ResourceTableForTesting(records_.data(), records_.size());
}

// Runs before the members are destroyed, while the bytes are still there. It sets an empty table,
// not the previous one, so two of these can't be nested.
ScopedBitmapResources::~ScopedBitmapResources() { kernel::ResourceTableForTesting(nullptr, 0); }

}  // namespace fixtures
