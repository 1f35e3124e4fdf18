// Clips read back for the recording tests, each by a decoder of its own: APNG and GIF
// by PIL (python3-pil, a decoder apart from the FFmpeg that wrote them), composed
// frame by frame as a browser shows them; WebM and MP4 by FFmpeg's decoders, through
// the colour matrix the stream is tagged with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/indexed_png.h"

namespace quibtest {

struct DecodedClip {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> frames;  // RGBA, width * height * 4 bytes each
  std::vector<double> starts;                // when each frame is shown, in seconds
  double length = 0;                         // the clip's whole length, in seconds
  double frame_rate = 0;                     // the stream's frame rate (video only)
};

// A frame QUIB_CAPTURE wrote, as a viewer shows it: RGBA with full alpha, beside its
// indices and its palette's colours (256 * 3 bytes).
struct CapturedFrame {
  IndexedImage image;
  std::vector<uint8_t> palette_rgb;
  std::vector<uint8_t> rgba;
};
bool ReadCapturedFrame(const std::string& path, CapturedFrame* frame, std::string* error);

// What a clip's file holds, as FFmpeg's demuxers find it.
struct ClipStream {
  std::string demuxer;  // the demuxer's names, "matroska,webm"
  std::string codec;    // the stream's codec, "vp9"
  int width = 0;
  int height = 0;
};
bool ProbeClip(const std::string& path, ClipStream* stream, std::string* error);
// The codec an FFmpeg encoder writes ("libvpx-vp9": "vp9"); empty if there is none.
std::string CodecOfEncoder(const std::string& encoder);

// Picks the decoder by the file's extension. False with the reason.
bool DecodeClip(const std::string& path, DecodedClip* clip, std::string* error);

// The PSNR in dB of a decoded RGBA frame against the 8-bit frame (640x480 indices and
// its palette) scaled up by `scale` as whole blocks, over the three colours.
double Psnr(const std::vector<uint8_t>& rgba, int width, int height, const uint8_t* indices,
            const std::vector<uint8_t>& palette_rgb, int scale);

}  // namespace quibtest
