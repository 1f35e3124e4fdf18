// Placeholder until the SDL2 window output lands.
#include "video/window_output.h"

namespace video {

std::unique_ptr<Output> MakeWindowOutput(std::string* why_not) {
  *why_not = "this build has no window output yet";
  return nullptr;
}

}  // namespace video
