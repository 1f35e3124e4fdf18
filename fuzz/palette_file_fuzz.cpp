// LoadBitmapPalette on a .bmp file of arbitrary bytes: it always yields a palette, and
// that palette is the one the file's bytes make over the ramp; the file is closed.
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
  if (fuzzing::EntriesOf(palette) != fuzzing::PaletteFromFile(data, size)) fuzzing::Fail("palette-file", "entries");
  if (kernel::OpenFileCount() != 0) fuzzing::Fail("palette-file", "the file was left open");
  dd->Release();
  return 0;
}
