/*
 * Makes broken bitmaps by writing fields straight into the bytes of a sound packed one.
 * MalformedDibs applies each table entry to a fresh SoundDib, so the faults don't add up from one
 * case to the next. Damaged instead draws its changes from the caller's generator, so the same
 * seed and the same calls give the same bytes.
 */
#include "support/malformed_bitmaps.h"

#include <algorithm>

#include "support/bitmap_fixtures.h"

namespace fixtures {
namespace {

// Stores the value low byte first, as bitmap files do: 257 becomes 1, 1, 0, 0. The vector is not
// grown, so at + 3 must lie inside it.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct Mutation {
  const char* what;
  // The offsets used are those of BITMAPINFOHEADER: width at 4, height at 8, planes at 12, bit
  // count at 14, compression at 16 and colours used at 32. Offset 40 is the first byte after the
  // header, where the masks go.
  void (*apply)(std::vector<uint8_t>& dib);  // on the packed bitmap, header at 0
};

// Each breaks one thing of the sound bitmap.
const Mutation kMutations[] = {
    {"header size 0", [](auto& b) { Set32(b, 0, 0); }},
    {"header size 12", [](auto& b) { Set32(b, 0, 12); }},
    {"header size 39", [](auto& b) { Set32(b, 0, 39); }},
    {"header size 41", [](auto& b) { Set32(b, 0, 41); }},
    {"header size 64", [](auto& b) { Set32(b, 0, 64); }},
    {"header size beyond the data", [](auto& b) { Set32(b, 0, 0xFFFFFFF0u); }},
    {"width 0", [](auto& b) { Set32(b, 4, 0); }},
    {"width -16", [](auto& b) { Set32(b, 4, static_cast<uint32_t>(-16)); }},
    {"width huge", [](auto& b) { Set32(b, 4, 0x7FFFFFFF); }},
    {"width one too many", [](auto& b) { Set32(b, 4, 17); }},
    {"height 0", [](auto& b) { Set32(b, 8, 0); }},
    {"height huge", [](auto& b) { Set32(b, 8, 0x7FFFFFFF); }},
    {"height most negative", [](auto& b) { Set32(b, 8, 0x80000000u); }},
    {"height one too many", [](auto& b) { Set32(b, 8, 5); }},
    {"top-down, one too many", [](auto& b) { Set32(b, 8, static_cast<uint32_t>(-5)); }},
    {"planes 0", [](auto& b) { Set16(b, 12, 0); }},
    {"planes 2", [](auto& b) { Set16(b, 12, 2); }},
    {"bits 0", [](auto& b) { Set16(b, 14, 0); }},
    {"bits 2", [](auto& b) { Set16(b, 14, 2); }},
    {"bits 7", [](auto& b) { Set16(b, 14, 7); }},
    {"bits 64", [](auto& b) { Set16(b, 14, 64); }},
    {"bits 65535", [](auto& b) { Set16(b, 14, 65535); }},
    {"run-length 8", [](auto& b) { Set32(b, 16, BI_RLE8); }},
    {"run-length 4", [](auto& b) { Set32(b, 16, BI_RLE4); }},
    {"JPEG", [](auto& b) { Set32(b, 16, 4); }},
    {"PNG", [](auto& b) { Set32(b, 16, 5); }},
    {"masks on 8 bits", [](auto& b) { Set32(b, 16, BI_BITFIELDS); }},
    {"compression huge", [](auto& b) { Set32(b, 16, 0xFFFFFFFF); }},
    {"257 colours on 8 bits", [](auto& b) { Set32(b, 32, 257); }},
    {"colour count huge", [](auto& b) { Set32(b, 32, 0xFFFFFFFF); }},
    {"16 colours on 1 bit", [](auto& b) { Set16(b, 14, 1), Set32(b, 32, 16); }},
    {"17 colours on 4 bits", [](auto& b) { Set16(b, 14, 4), Set32(b, 32, 17); }},
    {"24 bits with a table past the data", [](auto& b) { Set16(b, 14, 24), Set32(b, 32, 1000); }},
    {"32 bits, masks missing", [](auto& b) { Set16(b, 14, 32), Set32(b, 16, BI_BITFIELDS), b.resize(48); }},
    {"16 bits, zero mask", [](auto& b) { Set16(b, 14, 16), Set32(b, 16, BI_BITFIELDS), Set32(b, 40, 0); }},
    {"16 bits, mask past 16 bits",
     [](auto& b) {
       // The first mask covers bits 16 to 20, outside a 16-bit pixel, while the other two fit, so
       // it is the only fault.
       Set16(b, 14, 16), Set32(b, 16, BI_BITFIELDS), Set32(b, 40, 0x1F0000), Set32(b, 44, 0x3E0), Set32(b, 48, 0x1F);
     }},
    {"32 bits, mask with a hole",
     [](auto& b) {
       // 0xF0F sets bits 0 to 3 and 8 to 11 with a gap between them. The other masks are unbroken
       // and overlap nothing.
       Set16(b, 14, 32), Set32(b, 16, BI_BITFIELDS), Set32(b, 40, 0xF0F), Set32(b, 44, 0xF000), Set32(b, 48, 0xF0000);
     }},
};

}  // namespace

// At 16 pixels of 8 bits a row is already a multiple of four bytes, so the four rows take 64 bytes
// without padding. A width of 17 would need 20 bytes a row, 80 in all, which is why one too many
// already runs past the data.
std::vector<uint8_t> SoundDib() {
  BitmapRecipe recipe;
  recipe.width = 16;
  recipe.height = 4;
  recipe.table = DistinctColours(256);
  return PackedBitmap(recipe);
}

std::vector<Malformed> MalformedDibs() {
  std::vector<Malformed> out;
  for (const Mutation& m : kMutations) {
    Malformed broken{m.what, SoundDib()};
    m.apply(broken.dib);
    out.push_back(std::move(broken));
  }
  return out;
}

std::vector<uint8_t> AsBmpFile(const std::vector<uint8_t>& dib, uint32_t rows_at) {
  std::vector<uint8_t> file(14 + dib.size(), 0);
  file[0] = 'B';
  file[1] = 'M';
  Set32(file, 2, static_cast<uint32_t>(file.size()));
  // Written as given and not checked against the size, so a caller can also pass an offset that
  // points outside the file.
  Set32(file, 10, rows_at);
  std::copy(dib.begin(), dib.end(), file.begin() + 14);
  return file;
}

std::vector<uint8_t> Damaged(std::vector<uint8_t> dib, std::mt19937& random) {
  const int hits = 1 + static_cast<int>(random() % 4);
  for (int h = 0; h < hits; ++h) {
    // Hits fall in the first 140 bytes: the 40-byte header and, for an 8-bit bitmap, the first 25
    // colours. The bitmap must not be empty, or this divides by zero.
    const size_t at = random() % std::min<size_t>(dib.size(), 140);
    // The new byte can equal the old one, so the result may be undamaged.
    dib[at] = static_cast<uint8_t>(random());
  }
  // About one time in four the data is cut to between 0 and size - 1 bytes, so it can end up
  // empty.
  if (random() % 4 == 0) dib.resize(random() % dib.size());
  return dib;
}

}  // namespace fixtures
