/*
 * Checks the header of a .bmp from the source tree, then copies its rows into one array of
 * indices, top row first and without the padding at the end of each row.
 */
#include "support/bitmap_file.h"

#include "support/bitmap_fixtures.h"

namespace testing_support {

namespace {

// Works from the highest byte down: 36 04 00 00 gives 0x0436. The caller checks the length.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

}  // namespace

bool ReadIndexedBitmap(const std::string& relative, IndexedBitmap* bitmap) {
  const std::vector<uint8_t> bytes = fixtures::ReadSourceFile(relative);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = Little(bytes, 10, 4);
  const auto width = static_cast<int32_t>(Little(bytes, 18, 4));
  const auto height = static_cast<int32_t>(Little(bytes, 22, 4));
  if (Little(bytes, 28, 2) != 8 || Little(bytes, 30, 4) != 0) return false;
  // Refusing heights below -4096 first keeps the negation that follows from overflowing.
  if (width <= 0 || height == 0 || width > 4096 || height > 4096 || height < -4096) return false;
  const int rows = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  // Nothing below checks bounds again, so this must come before the copying.
  if (offset + stride * rows > bytes.size()) return false;
  bitmap->width = width;
  bitmap->height = rows;
  bitmap->pixels.clear();
  for (int y = 0; y < rows; ++y) {
    const size_t row = offset + stride * (height < 0 ? y : rows - 1 - y);  // bottom-up unless negative
    bitmap->pixels.insert(bitmap->pixels.end(), bytes.begin() + static_cast<ptrdiff_t>(row),
                          bytes.begin() + static_cast<ptrdiff_t>(row + width));
  }
  return true;
}

}  // namespace testing_support
