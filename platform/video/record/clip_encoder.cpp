// Each format to its encoder: APNG is the layer's own, the others FFmpeg's.
#include "video/record/clip_encoder.h"

#include "video/record/apng_encoder.h"
#include "video/record/ffmpeg_clip_encoder.h"

namespace video {

bool ClipFormatAvailable(ClipFormat format, std::string* why_not) {
  return format == ClipFormat::Apng ? ApngAvailable(why_not) : FfmpegFormatAvailable(format, why_not);
}

std::unique_ptr<ClipEncoder> OpenClipEncoder(const ClipParams& params, int fd, std::string* error) {
  return params.format == ClipFormat::Apng ? OpenApngEncoder(params, fd, error)
                                           : OpenFfmpegClipEncoder(params, fd, error);
}

}  // namespace video
