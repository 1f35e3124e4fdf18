// Placeholder until the bitmap and palette loading lands.
#include "display/init_display.h"

int InstallPalette(HWND) { return 1; }
int LoadSurfaceBitmaps(HWND) { return 1; }
