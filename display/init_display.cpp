// Bringing the display up: the window, exclusive 640x480x8, the surface set, the
// palette, the bitmaps and the effects, in that order. The first step that fails
// leaves its message in ErrorText and ends the set-up; nothing is rolled back here,
// the destroy handling releases whatever was made.
#include <cstdio>
#include <cstring>

#include <ddraw.h>
#include <windows.h>

#include "app/shell.h"
#include "display/colour_fill.h"
#include "display/init_display.h"
#include "display/surfaces.h"
#include "effects/frame.h"
#include "effects/grid.h"

// Unflagged members of the descriptor are left as they are: the flags say what counts.
HRESULT CreateOffscreenSurface(DWORD width, DWORD height, LPDIRECTDRAWSURFACE* surface) {
  DDSURFACEDESC desc;
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_CKSRCBLT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.ddckCKSrcBlt.dwColorSpaceLowValue = ColourKey;
  desc.ddckCKSrcBlt.dwColorSpaceHighValue = ColourKey;
  desc.dwWidth = width;
  desc.dwHeight = height;
  return DirectDrawObject->CreateSurface(&desc, surface, nullptr);
}

namespace {

int Fail(const char* message) {
  std::sprintf(ErrorText, "%s", message);
  return 0;
}

int FailWithCode(const char* message, HRESULT result) {
  std::sprintf(ErrorText, "%s Error = 0x%x", message, static_cast<unsigned>(result));
  return 0;
}

}  // namespace

int InitDisplay(HINSTANCE instance, int show_command) {
  WNDCLASSA wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  // IDI_APPLICATION's number asked of our own module, whose icon group is 124: the
  // class gets no icon of its own.
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(32512));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszMenuName = "Surface";
  wc.lpszClassName = "Surface";
  RegisterClassA(&wc);

  // A hidden, frameless popup over the whole screen, as it is before the mode change.
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "Surface", "Quib Is Best", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);

  // These two must give exactly 0; every later call fails only on a negative result.
  if (DirectDrawCreate(nullptr, &DirectDrawObject, nullptr) != DD_OK) return Fail("Couldn't create DirectDraw object.");
  if (DirectDrawObject->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK)
    return Fail("Couldn't set cooperative level.");
  if (DirectDrawObject->SetDisplayMode(640, 480, 8) < 0) return Fail("Couldn't set display mode.");

  DDCAPS caps;
  std::memset(&caps, 0, sizeof caps);
  caps.dwSize = sizeof caps;
  HRESULT result = DirectDrawObject->GetCaps(&caps, nullptr);
  if (result < 0) return FailWithCode("Couldn't get video card capabilities.", result);

  if ((result = CreateOffscreenSurface(256, 148, &SpriteSurface)) < 0)
    return FailWithCode("Couldn't create sprite surface.", result);
  if ((result = CreateOffscreenSurface(320, 200, &FontSurface)) < 0)
    return FailWithCode("Couldn't create font surface.", result);
  if ((result = CreateOffscreenSurface(640, 480, &VideoBuffer)) < 0)
    return FailWithCode("Couldn't create offscreen video buffer.", result);

  // The first fills stop one short (639, 31, 199): the strips' last column and row and
  // the pattern's last row keep what the new surface held.
  if ((result = CreateOffscreenSurface(640, 32, &ScrollSurface1)) < 0)
    return FailWithCode("Couldn't create offscreen scroll surface 1.", result);
  ColourFill(ScrollSurface1, ColourKey, 0, 0, 639, 31);
  if ((result = CreateOffscreenSurface(640, 32, &ScrollSurface2)) < 0)
    return FailWithCode("Couldn't create offscreen scroll surface 2.", result);
  ColourFill(ScrollSurface2, ColourKey, 0, 0, 639, 31);
  if ((result = CreateOffscreenSurface(640, 200, &PatternSurface)) < 0)
    return FailWithCode("Couldn't create offscreen pattern.", result);
  ColourFill(PatternSurface, 0, 0, 0, 639, 199);
  DrawPattern();  // before the primary surface and the palette exist

  DDSURFACEDESC primary;
  std::memset(&primary, 0, sizeof primary);
  primary.dwSize = sizeof primary;
  primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  primary.dwBackBufferCount = 1;
  if ((result = DirectDrawObject->CreateSurface(&primary, &PrimarySurface, nullptr)) < 0)
    return FailWithCode("Couldn't create primary surface.", result);

  DDSCAPS back_caps;
  back_caps.dwCaps = DDSCAPS_BACKBUFFER;
  if ((result = PrimarySurface->GetAttachedSurface(&back_caps, &BackBuffer)) < 0)
    return FailWithCode("Couldn't find the back buffer.", result);

  // The palette is in place before either bitmap is copied.
  if (!InstallPalette(window)) return Fail("Couldn't load palette.");
  if (!LoadSurfaceBitmaps(window)) return Fail("Couldn't load offscreen three.");

  InitEffects();
  ShowWindow(window, show_command);
  return 1;
}
