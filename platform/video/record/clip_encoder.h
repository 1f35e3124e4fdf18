// A clip being encoded: indexed frames in, one file out: APNG by the layer's own
// writer over zlib, the others through FFmpeg's encoders and muxers. APNG and GIF keep the frames' indices and palette,
// so every frame is exact, and hold in each frame only the rectangle that changed; WebM (VP9) and MP4 (H.264) take the
// picture at a whole multiple of its size in 4:2:0. The caller owns the file; the encoder only writes (and, for the
// containers that need it, seeks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "settings/settings.h"
#include "windows.h"

namespace video {

// The formats are the settings' own, each a row of settings/clip_formats.h.
using ClipFormat = settings::RecordFormat;

struct ClipParams {
  ClipFormat format;
  int width;  // the frames' size in pixels
  int height;
  int scale;          // WebM and MP4: the clip is scale times the frames' size
  double refresh_hz;  // the display's refresh: one frame lasts 1/refresh_hz
  bool live = false;  // a window's clip: the encoder must keep up (headless the flip waits)
};

// One frame of the clip: the indices (width x height, pitch bytes a row) and the 256
// palette entries it is shown through; index counts refreshes from the clip's first
// frame, so a frame left out holds the one before it on screen for longer.
struct ClipFrame {
  const uint8_t* pixels;
  int pitch;
  const PALETTEENTRY* palette;
  uint64_t index;
};

class ClipEncoder {
 public:
  virtual ~ClipEncoder() = default;
  // False with the reason once a write or the encoder failed; the clip is then lost.
  virtual bool Add(const ClipFrame& frame, std::string* error) = 0;
  // Writes what the encoder still holds, while in_time() says there is time for it
  // (a frame at a time), then the container's end: a clip cut short still plays.
  // False with the reason.
  virtual bool Finish(const std::function<bool()>& in_time, std::string* error) = 0;
  // The frames in the file so far: fewer than added while the encoder holds some.
  virtual uint64_t FramesWritten() const = 0;
  bool Finish(std::string* error) {
    return Finish([] { return true; }, error);
  }
};

// Loads the libraries the format's encoder needs (zlib, or FFmpeg's with the
// format's encoder and muxer): what a recording needs before it starts. False with the reason.
bool ClipFormatAvailable(ClipFormat format, std::string* why_not);
// Starts the clip into the open file fd (positioned at its start). Null with the reason.
std::unique_ptr<ClipEncoder> OpenClipEncoder(const ClipParams& params, int fd, std::string* error);

}  // namespace video
