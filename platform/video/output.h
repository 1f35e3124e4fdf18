// Where flipped frames go: the headless output (nothing shown; tests and capture) or
// the SDL2 window. Chosen once from QUIB_VIDEO when the DirectDraw layer first needs
// it. Capture, QUIB_ESCAPE_AFTER and the frame count sit in front of every output
// (video/flip.h), so each output only shows pictures, paces and reads input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ddraw.h"

namespace video {

// One 8-bit frame and the palette to show it through. palette_version changes
// whenever the entries change, so an output can keep its colour lookup until then.
struct Frame {
  const uint8_t* pixels;
  int width;
  int height;
  int pitch;
  const PALETTEENTRY* palette;  // 256 entries
  uint64_t palette_version;
};

class Output {
 public:
  virtual ~Output() = default;
  virtual const char* Name() const = 0;

  // Takes the display for an exclusive width x height x 8 mode on behalf of the
  // window. DD_OK, or the DirectDraw error that fits.
  virtual HRESULT SetMode(HWND window, int width, int height) = 0;
  // Gives the display back; safe to call when no mode was set.
  virtual void RestoreMode() = 0;
  // Shows the frame and waits as the output's pacing asks (the flip's DDFLIP_WAIT).
  // DD_OK, or DDERR_SURFACELOST when the output has been lost.
  virtual HRESULT Present(const Frame& frame) = 0;
  // Turns pending host input into window messages (user/host.h). When none is
  // pending, waits up to timeout_ms for some (-1: until something arrives).
  virtual void PumpEvents(int timeout_ms) = 0;
  // A modal box over the window; returns when the user dismissed it.
  virtual void ShowMessageBox(const char* caption, const char* text) = 0;
  // The desktop size in pixels.
  virtual void ScreenSize(int* width, int* height) = 0;
  // The process window was shown or hidden.
  virtual void WindowVisible(bool visible) { (void)visible; }
  // SetCursor: a null cursor hides the pointer over the window.
  virtual void CursorVisible(bool visible) { (void)visible; }
};

// Chooses and opens the output from settings::Current(), saying which in one line on
// standard error. False, with a message, when QUIB_VIDEO=window can't be had.
bool OpenActiveOutput(std::string* error);
// The output of this process; headless when none was opened (tests).
Output& ActiveOutput();
// Closes the active output (at exit); a later ActiveOutput() makes a new one.
void ShutdownOutput();
// Tests put an output of their own in place; null goes back to none.
void SetOutputForTesting(std::unique_ptr<Output> output);

}  // namespace video
