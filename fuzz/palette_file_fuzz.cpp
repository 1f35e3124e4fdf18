// LoadBitmapPalette on a .bmp file of arbitrary bytes: it always yields a palette, one
// with every property palette_model.h names; the file is closed.
#include <cstddef>
#include <cstdint>

#include "display/bitmap_loaders.h"
#include "fuzz_support.h"
#include "kernel/file.h"
#include "palette_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::MemoryFile file(data, size);
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) fuzzing::Fail("palette-file", "DirectDrawCreate");
  IDirectDrawPalette* palette = LoadBitmapPalette(dd, file.path());
  if (!palette) fuzzing::Fail("palette-file", "no palette");
  if (const char* broken = fuzzing::FilePaletteBroken(data, size, fuzzing::EntriesOf(palette)))
    fuzzing::Fail("palette-file", broken);
  if (kernel::OpenFileCount() != 0) fuzzing::Fail("palette-file", "the file was left open");
  dd->Release();
  return 0;
}
