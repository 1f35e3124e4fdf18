// A build made without FFmpeg's development files: everything but the clips FFmpeg
// encodes works, and --record or the record key says what they need.
#include "video/record/ffmpeg_clip_encoder.h"

namespace video {

bool FfmpegFormatAvailable(ClipFormat, std::string* why_not) {
  *why_not =
      "recording needs FFmpeg's libraries (libavformat, libavcodec, libavutil), and this quib was built "
      "without their development files";
  return false;
}

std::unique_ptr<ClipEncoder> OpenFfmpegClipEncoder(const ClipParams& params, int fd, std::string* error) {
  (void)fd;
  FfmpegFormatAvailable(params.format, error);
  return nullptr;
}

}  // namespace video
