// A build made without FFmpeg's development files: everything but recording works,
// and --record or the record key says what it needs.
#include "video/record/clip_encoder.h"

namespace video {

bool ClipFormatAvailable(ClipFormat, std::string* why_not) {
  *why_not =
      "recording needs FFmpeg's libraries (libavformat, libavcodec, libavutil), and this quib was built "
      "without their development files";
  return false;
}

std::unique_ptr<ClipEncoder> OpenClipEncoder(const ClipParams& params, int fd, std::string* error) {
  (void)params;
  (void)fd;
  ClipFormatAvailable(ClipFormat::Apng, error);
  return nullptr;
}

}  // namespace video
