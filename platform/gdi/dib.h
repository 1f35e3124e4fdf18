// Reading device-independent bitmaps, as resources and .bmp files hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gdi/bitmap.h"

namespace gdi {

// The DIB section made from a bitmap that starts with its info header (a resource, or
// a .bmp file behind its 14-byte file header). pixels_at is where the rows start,
// counted from the header's first byte; 0 for a packed bitmap, whose rows follow the
// colour table at once.
//
// Read: info headers of 40, 52, 56, 108 and 124 bytes; 1, 4, 8, 24 and 32 bits a
// pixel uncompressed, 16 and 32 also with colour masks (BI_BITFIELDS); bottom-up and
// top-down rows. Anything else, and any bitmap whose fields disagree with one another
// or with the bytes really there, gives null.
std::unique_ptr<Bitmap> ReadDib(const uint8_t* dib, size_t size, size_t pixels_at);

// The same from a whole .bmp file: the file header, then the bitmap, with the rows
// where the file header's offset says.
std::unique_ptr<Bitmap> ReadBmpFile(const uint8_t* file, size_t size);

}  // namespace gdi
