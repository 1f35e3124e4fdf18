// The clip formats FFmpeg encodes: GIF, WebM and MP4.
#pragma once

#include <memory>
#include <string>

#include "video/record/clip_encoder.h"

namespace video {

// Loads FFmpeg's libraries and checks that the format's encoder is there. False with
// the reason.
bool FfmpegFormatAvailable(ClipFormat format, std::string* why_not);
// Starts the clip into the open file fd. Null with the reason.
std::unique_ptr<ClipEncoder> OpenFfmpegClipEncoder(const ClipParams& params, int fd, std::string* error);

}  // namespace video
