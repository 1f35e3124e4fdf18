// Colour matching for GDI drawing on 8-bit targets: a COLORREF becomes the palette
// index that shows the nearest colour.
#pragma once

#include "windows.h"

namespace gdi {

// The colours an 8-bit target shows before any palette is set: the 20 static
// colours of the default system palette, black at 0 to silver at 7, two tints at 8
// and 9, cream at 246 to white at 255. The 236 indices between hold black and are
// never matched.
const PALETTEENTRY* DefaultColours();

// The index whose colour is nearest to the COLORREF (squared distance over red,
// green and blue; the lowest index among equals). With null entries, the index among
// the 20 static colours of DefaultColours(); with 256 entries, any of them.
BYTE NearestIndex(const PALETTEENTRY* entries, COLORREF colour);

}  // namespace gdi
