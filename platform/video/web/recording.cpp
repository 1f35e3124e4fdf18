// Recording in a page: the module has no folder of the user's to write a clip into,
// so QUIB_RECORD (?record=) is refused before the demo starts, as capture is; the
// page has no record key.
#include "video/record/recording.h"

namespace video {

int OpenRecording(const std::string&, settings::RecordFormat, const std::string& named, std::string* error) {
  *error = "quib: " + named + ": a page has no folder to write a clip into";
  return 2;  // a setting refused
}

void ToggleRecording() {}
void RecordFrame(uint64_t, const Frame&) {}
bool Recording() { return false; }
void FinishRecording() {}
bool RecordingFailed() { return false; }

}  // namespace video
