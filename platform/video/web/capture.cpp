// Capture in a page: the module has no folder of the user's to write frames into, so
// QUIB_CAPTURE (?capture=) is refused before the demo starts, as a folder that can't
// be written is on the desktop. The page's own frames are read from its canvas.
#include "video/files/capture.h"
#include "video/files/screenshot.h"

namespace video {

bool OpenCapture(const std::string&, const std::string& named, std::string* error) {
  *error = "quib: " + named + ": a page has no folder to write frames into";
  return false;
}

// Never reached: capture can't be opened.
void CaptureFrame(uint64_t, const Frame&) {}

bool CaptureStopped() { return false; }

// Nor a pictures folder: F12 is the browser's own key there, and nothing asks.
void AskScreenshot() {}
void TakeScreenshotIfAsked(uint64_t, const Frame&) {}

}  // namespace video
