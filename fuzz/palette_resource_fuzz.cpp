// LoadBitmapPalette on a bitmap resource of arbitrary bytes, offered through the
// resource table's test seam: a palette with every property palette_model.h names.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/bitmap_loaders.h"
#include "fuzz_support.h"
#include "kernel/resource.h"
#include "palette_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of just the bytes, so that reading past them is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  const kernel::ResourceRecord table[] = {
      {2 /* RT_BITMAP */, nullptr, 123, nullptr, bytes.data(), static_cast<uint32_t>(bytes.size())}};
  kernel::ResourceTableForTesting(table, 1);
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) fuzzing::Fail("palette-resource", "DirectDrawCreate");
  IDirectDrawPalette* palette = LoadBitmapPalette(dd, MAKEINTRESOURCEA(123));
  if (!palette) fuzzing::Fail("palette-resource", "no palette");
  if (const char* broken = fuzzing::ResourcePaletteBroken(bytes.data(), bytes.size(), fuzzing::EntriesOf(palette)))
    fuzzing::Fail("palette-resource", broken);
  dd->Release();
  kernel::ResourceTableForTesting(nullptr, 0);
  return 0;
}
