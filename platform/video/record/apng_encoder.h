// The APNG clip, written by the layer itself over zlib: each frame is the rectangle
// that changed since the one before, in the frame's own indices under the display's
// palette, so every frame decodes to the pixels shown.
#pragma once

#include <memory>
#include <string>

#include "video/record/clip_encoder.h"

namespace video {

// Whether zlib can be loaded; false with the reason.
bool ApngAvailable(std::string* why_not);
// Starts an APNG clip into the open file fd (positioned at its start, seekable).
// Null with the reason.
std::unique_ptr<ClipEncoder> OpenApngEncoder(const ClipParams& params, int fd, std::string* error);

}  // namespace video
