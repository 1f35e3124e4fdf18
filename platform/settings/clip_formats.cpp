// The rows of the clip formats, in the order help and the refusals name them.
#include "settings/clip_formats.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace settings {
namespace {

constexpr ClipFormatRow kClipFormats[] = {
    // APNG is the layer's own writer's (video/record/apng_encoder.cpp): its muxer and
    // encoder are FFmpeg's names of what it writes. A GIF loops, as an animation on a
    // page is expected to.
    {RecordFormat::Apng, "apng", "png", "apng", "apng", true, {}, {}},
    {RecordFormat::Gif, "gif", nullptr, "gif", "gif", true, {{"loop", "0", "0"}}, {}},
    // Constant quality, in rows on threads. Where the flip waits for the encoder,
    // libvpx's good mode: a third of the real-time mode's bytes at a better PSNR, at
    // some 28 ms a frame. A window can't wait that long: the real-time mode at its
    // fastest keeps up there, and looks no frames ahead, so it holds none; four tile
    // columns (log2: 2, of 320 at 2x) let its threads share a frame, and its tuning
    // for screen content at CRF 34 takes 40% fewer bytes and less time at the same
    // PSNR than CRF 32. No frames held back to look ahead, even where the flip waits:
    // a stop's bounded finish then keeps every frame encoded by the bound, where
    // libvpx's lag of 25 on a loaded machine had none out yet. The lag bought no
    // bytes: 300 frames at 4x are 816,208 bytes with it and without.
    {RecordFormat::Webm,
     "webm",
     nullptr,
     "webm",
     "libvpx-vp9",
     false,
     {},
     {{"b", "0", "0"},
      {"crf", "30", "34"},
      {"deadline", "good", "realtime"},
      {"cpu-used", "5", "8"},
      {"row-mt", "1", "1"},
      {"lag-in-frames", "0", "0"},
      {"tile-columns", nullptr, "2"},
      {"tune-content", nullptr, "screen"}}},
    // Flat colours and hard edges: near-lossless costs little. Headless, veryfast with
    // frame threads and their lookahead. A window's clip must keep each flip as it
    // comes: zerolatency codes a frame at once on threads of slices, holding no frames
    // ahead (a sixth of the memory), and superfast at CRF 17 halves the processor time
    // at the same PSNR, for some 60% more bytes.
    {RecordFormat::Mp4,
     "mp4",
     nullptr,
     "mp4",
     "libx264",
     false,
     {},
     {{"preset", "veryfast", "superfast"}, {"crf", "18", "17"}, {"tune", nullptr, "zerolatency"}}},
};
static_assert(std::size(kClipFormats) == static_cast<size_t>(RecordFormat::Count), "a row for every format");

}  // namespace

std::span<const ClipFormatRow> ClipFormats() { return kClipFormats; }

const ClipFormatRow& ClipFormatOf(RecordFormat format) {
  const auto at = static_cast<size_t>(format);
  return kClipFormats[at < std::size(kClipFormats) ? at : 0];  // Count is no format: not reached
}

std::string ClipFormatNames(const char* between, const char* last, bool extensions) {
  std::vector<std::string> names;
  for (const ClipFormatRow& row : kClipFormats) {
    names.push_back(extensions ? std::string(".") + row.name : row.name);
    if (extensions && row.also) names.push_back(std::string(".") + row.also);
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? last : between) + names[i];
  return text;
}

}  // namespace settings
