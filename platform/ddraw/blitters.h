// The pixel loops behind Blt and BltFast on 8-bit surfaces: fill, copy and keyed copy
// of a block of rows. Each comes twice: the fast loop the surfaces use, and in
// ddraw::reference a plain loop written for clarity that tests hold the fast one to.
//
// A block is its first pixel, the bytes from one row to the next (pitch) and its size;
// callers have checked that the block lies inside its surface. Target and source may
// lie in one buffer and overlap in any direction: the result is always that of
// reading the whole source before writing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ddraw {

// Every pixel of the block becomes colour.
void FillRows(uint8_t* target, ptrdiff_t pitch, int width, int height, uint8_t colour);

// The source block is copied onto the target block.
void CopyRows(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
              int height);

// As CopyRows, but a source pixel p with key_low <= p <= key_high leaves its target
// pixel unchanged (a range whose high is below its low keys nothing). When target and
// source share one buffer, scratch must hold at least width bytes: a target row that
// overlaps its own source row is read through it.
void CopyRowsKeyed(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
                   int height, uint32_t key_low, uint32_t key_high, uint8_t* scratch);

// Fills and copies are memset and memmove, which pick their own best code. The keyed
// row has a loop per processor family, run as cpu/variant.h chooses.

namespace reference {

void FillRows(uint8_t* target, ptrdiff_t pitch, int width, int height, uint8_t colour);
void CopyRows(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
              int height);
void CopyRowsKeyed(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
                   int height, uint32_t key_low, uint32_t key_high);

}  // namespace reference
}  // namespace ddraw
