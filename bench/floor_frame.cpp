/*
 * Repeats the demo's frame with plain byte moves, as the lower bound the benchmark compares
 * against. SetUpFloor sizes one buffer per surface and must run first; both frame functions then
 * hand the shared Do and Flip to RunPeerFrame and differ only in the lookup step.
 */
#include "bench/floor_frame.h"

#include <cstring>
#include <utility>
#include <vector>

#include "bench/peer_frame.h"

namespace bench {
namespace {

constexpr size_t kPictureBytes = 640 * 480 * 4;

struct Buffer {
  int width = 0;
  std::vector<uint8_t> bytes;
};

Buffer buffers[kSurfaceCount];
std::vector<uint8_t> picture_source(kPictureBytes, 0x55), picture(kPictureBytes);

// The rectangle's first byte, its rows laid end to end from there: inside the buffer,
// since the rectangle is inside the surface.
uint8_t* Start(SurfaceId id, const RECT& r) {
  Buffer& b = buffers[static_cast<int>(id)];
  // Rows have no padding, so the stride is the width: top 2, left 5 in a 640-wide buffer is byte
  // 1285.
  return b.bytes.data() + static_cast<size_t>(r.top) * b.width + r.left;
}

void Do(const Op& op) {
  const auto bytes = static_cast<size_t>(op.Bytes());
  uint8_t* to = Start(op.target, op.dest);
  if (op.kind == Op::Kind::Fill) {
    std::memset(to, op.colour, bytes);
  } else if (op.source == op.target) {
    std::memmove(to, Start(op.source, op.source_rect), bytes);
  } else {
    std::memcpy(to, Start(op.source, op.source_rect), bytes);
  }
}

// Swapping the vectors exchanges their storage without moving any pixel bytes.
void Flip() { std::swap(buffers[static_cast<int>(SurfaceId::Front)], buffers[static_cast<int>(SurfaceId::Back)]); }

void Lookup() { std::memcpy(picture.data(), picture_source.data(), kPictureBytes); }
void WriteLookup() { std::memset(picture.data(), 0x55, kPictureBytes); }

}  // namespace

void SetUpFloor(const ddraw::PixelView (&start)[kSurfaceCount]) {
  for (int i = 0; i < kSurfaceCount; ++i) {
    buffers[i].width = start[i].width;
    // Only the sizes come from the views; the pixels start at zero.
    buffers[i].bytes.assign(static_cast<size_t>(start[i].width) * start[i].height, 0);
  }
}

void FloorFrame(const FrameOps& ops, int64_t* stage_ns) { RunPeerFrame(ops, stage_ns, Do, Flip, Lookup); }
void WriteFloorFrame(const FrameOps& ops, int64_t* stage_ns) { RunPeerFrame(ops, stage_ns, Do, Flip, WriteLookup); }

// Adds to what bytes already holds, so the caller zeroes it before the first frame.
void FloorBytes(const FrameOps& ops, int64_t bytes[kStageCount]) {
  for (const Op& op : ops) bytes[static_cast<int>(op.stage)] += op.Bytes();
  bytes[static_cast<int>(Stage::Lookup)] += static_cast<int64_t>(kPictureBytes);
}

}  // namespace bench
