// Where flipped frames go: the headless output (nothing shown; tests and capture) or
// the SDL2 window. Chosen once from QUIB_VIDEO when the DirectDraw layer first needs
// it. Capture, QUIB_ESCAPE_AFTER and the frame count sit in front of every output
// (video/flip.h), so each output only shows pictures, paces and reads input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// An image of the window's icon: 32-bit pixels, 0xAARRGGBB, rows top down.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// What the layer above gives the output when it opens it: where host input goes and
// what wakes a wait. The output never calls the window manager itself.
struct OutputHost {
  // Posts a message from the host (a key, the mouse, a close request) to the process
  // window, as the real window manager would; null drops it (tests).
  void (*post_message)(UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  // Becomes readable when a signal asks the process to stop; -1 when none is armed.
  int wake_fd = -1;
  // The process window's icon, largest image, for an output that shows one (asked
  // only then, so that nothing is decoded for the others); false for none.
  bool (*window_icon)(Icon* icon) = nullptr;

  void Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (post_message) post_message(message, wParam, lParam);
  }
  // True when the wake descriptor is readable now.
  bool WakePending() const;
};

class Output {
 public:
  virtual ~Output() = default;
  virtual const char* Name() const = 0;

  // Takes the display for an exclusive width x height x 8 mode on behalf of the
  // window, whose title the output may show. DD_OK, or the DirectDraw error that fits.
  virtual HRESULT SetMode(HWND window, const char* title, int width, int height) = 0;
  // Gives the display back; safe to call when no mode was set.
  virtual void RestoreMode() = 0;
  // Shows the frame and waits as the output's pacing asks (the flip's DDFLIP_WAIT).
  // DD_OK, or DDERR_SURFACELOST when the output has been lost.
  virtual HRESULT Present(const Frame& frame) = 0;
  // Turns pending host input into window messages (OutputHost). When none is
  // pending, waits up to timeout_ms for some (-1: until something arrives); a
  // platform key or a change of the window ends the wait as well.
  virtual void PumpEvents(int timeout_ms) = 0;
  // Whether the picture must be drawn again though the frame has not changed (the
  // window uncovered or resized, the scale changed) since the last Present. Pause
  // presents its held frame only then.
  virtual bool NeedsRedraw() { return false; }
  // A modal box over the window; returns when the user dismissed it.
  virtual void ShowMessageBox(const char* caption, const char* text) = 0;
  // The desktop size in pixels.
  virtual void ScreenSize(int* width, int* height) = 0;
  // The process window was shown or hidden.
  virtual void WindowVisible(bool visible) { (void)visible; }
  // SetCursor: a null cursor hides the pointer over the window.
  virtual void CursorVisible(bool visible) { (void)visible; }
  // What the platform's keys did (video/title_feedback.h), shown after the window's
  // title as "Title — words"; empty: the title alone.
  virtual void SetTitleFeedback(const std::string& words) { (void)words; }
};

// Chooses and opens the output from settings::Current(), saying which in one line on
// standard error when it was chosen for the user. False, with the one line to refuse
// the run with (status 2), when the output asked for can't be had, or none was asked
// for and no window can be: a run nobody sees is never started.
bool OpenActiveOutput(const OutputHost& host, std::string* error);
// The line that refuses a run whose window can't be had: which display was tried (or
// that none is named) with why_not, what opening the window said, and that --headless
// runs without one, or the request that asked for the window. The caller prints it
// and exits with status 2 (a window's start-up that fails late ends the same way).
std::string NoWindowLine(const std::string& why_not);
// The output of this process; headless when none was opened (tests).
Output& ActiveOutput();
// What the active output was opened with; empty when none was opened.
const OutputHost& ActiveHost();
// Closes the active output (at exit); a later ActiveOutput() makes a new one.
void ShutdownOutput();
// Tests put an output of their own in place; null goes back to none.
void SetOutputForTesting(std::unique_ptr<Output> output);

}  // namespace video
