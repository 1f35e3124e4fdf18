// The floor: the bytes of the same frame moved by memset and memcpy alone. Each fill
// is one memset and each copy, keyed or not, one memcpy (memmove within a surface) of
// as many bytes as its rectangle holds, into buffers as large as the demo's surfaces;
// the flip is a swap; the palette lookup is one memcpy of the 32-bit picture's bytes,
// or, for the write-only floor, one memset of them: the lookup reads 300 KB of
// indices, not the 1.2 MB a memcpy reads, so only writing the picture is its floor.
#pragma once

#include <cstdint>

#include "bench/frame_ops.h"
#include "ddraw/access.h"

namespace bench {

void SetUpFloor(const ddraw::PixelView (&start)[kSurfaceCount]);
// One frame; with stage_ns given, each stage's nanoseconds are added there.
void FloorFrame(const FrameOps& ops, int64_t* stage_ns = nullptr);
void WriteFloorFrame(const FrameOps& ops, int64_t* stage_ns = nullptr);
// Bytes the frame's operations move, by stage (the lookup: the picture's bytes).
void FloorBytes(const FrameOps& ops, int64_t bytes[kStageCount]);

}  // namespace bench
