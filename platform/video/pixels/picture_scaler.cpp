// The one-pass lookup and scaling: whole multiples as blocks, the fit by area.
#include "video/pixels/picture_scaler.h"

#include <cstring>

#include "cpu/variant.h"
#include "video/pixels/palette_lookup.h"
#include "video/pixels/picture_scaler_rows.h"

namespace video {
namespace {

// On x86-64 every variant but Plain gets the SSE2 loop, Avx2 included, as there is no wider one to
// choose here.
rows::BlendRowsLoop BlendLoopOf(cpu::Variant variant) {
#if defined(__x86_64__)
  if (variant != cpu::Variant::Plain) return rows::BlendRowsSse2;
#endif
#if defined(__aarch64__)
  if (variant == cpu::Variant::Neon) return rows::BlendRowsNeon;
#endif
  (void)variant;
  return rows::BlendRowsPlain;
}

rows::ReplicateLoop ReplicateLoopOf(cpu::Variant variant) {
#if defined(__x86_64__)
  if (variant != cpu::Variant::Plain) return rows::ReplicateSse2;
#endif
#if defined(__aarch64__)
  if (variant == cpu::Variant::Neon) return rows::ReplicateNeon;
#endif
  (void)variant;
  return rows::ReplicatePlain;
}

rows::BlendEdgesLoop BlendEdgesLoopOf(cpu::Variant variant) {
#if defined(__x86_64__)
  if (variant != cpu::Variant::Plain) return rows::BlendEdgesSse2;
#endif
#if defined(__aarch64__)
  if (variant == cpu::Variant::Neon) return rows::BlendEdgesNeon;
#endif
  (void)variant;
  return rows::BlendEdgesPlain;
}

// Subtracting the size from the target's, instead of adding it to x or y, keeps a large position
// from overflowing int.
bool Inside(const PixelRect& place, const PixelTarget& target) {
  return place.w > 0 && place.h > 0 && place.x >= 0 && place.y >= 0 && place.x <= target.width - place.w &&
         place.y <= target.height - place.h;
}

}  // namespace

namespace rows {

void BlendRowsPlain(const uint32_t* __restrict first, const uint32_t* __restrict second, int count, uint32_t weight,
                    uint32_t* __restrict out) {
  for (int i = 0; i < count; ++i) out[i] = BlendPixels(first[i], second[i], weight);
}

void ReplicatePlain(const uint32_t* __restrict in, int count, int multiple, uint32_t* __restrict out) {
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < multiple; ++k) out[i * multiple + k] = in[i];
  }
}

void BlendEdgesPlain(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                     const uint32_t* lookup, uint32_t* out) {
  for (int x = 0; x + 1 < width; ++x) {
    // Equal neighbours need no blend, because ScaleRow has already put their common colour in the
    // edge pixel. A negative edge_pixel means the edge falls exactly between two picture pixels.
    if (indices[x] != indices[x + 1] && edge_pixel[x] >= 0) {
      out[edge_pixel[x]] = BlendPixels(lookup[indices[x]], lookup[indices[x + 1]], edge_weight[x]);
    }
  }
}

}  // namespace rows

// In units of 1/(source_size * picture_size): a source pixel is picture_size units
// long, a picture pixel source_size.
void PictureScaler::MakeSpans(int source_size, int picture_size, std::vector<Span>* spans) {
  // The starting span is empty and unblended, so a source pixel that no picture pixel picks is
  // skipped by Draw.
  spans->assign(static_cast<size_t>(source_size), Span{0, 0, -1, 256});
  const int64_t s = source_size, p = picture_size;
  if (picture_size < source_size) {
    // Smaller: each picture pixel is the source pixel under its centre.
    for (int d = 0; d < picture_size; ++d) {
      // With 5 source pixels over 3, the centres pick 0, 2 and 4. The step is longer than one
      // source pixel, so none is picked twice and one span each is enough.
      Span& span = (*spans)[static_cast<size_t>((2 * d + 1) * s / (2 * p))];
      span.first = d;
      span.end = d + 1;
    }
    return;
  }
  for (int x = 0; x < source_size; ++x) {
    Span& span = (*spans)[static_cast<size_t>(x)];
    // first rounds up and end rounds down, so only wholly covered pixels count. With 3 source
    // pixels over 4, pixel 0 gets [0, 1) and shares picture pixel 1 at weight 85; pixel 1 gets the
    // empty [2, 2) and shares picture pixel 2 at weight 171; pixel 2 gets [3, 4).
    const int64_t start = x * p, edge = (x + 1) * p;
    span.first = static_cast<int>((start + s - 1) / s);
    span.end = static_cast<int>(edge / s);
    const int64_t into = edge - span.end * s;  // how far this pixel reaches into the next picture pixel
    // The last source pixel ends exactly at the picture's end, so a blended span always has a next
    // source pixel. Draw relies on that when it reads row y + 1.
    if (into != 0 && x + 1 < source_size) {
      span.blended = span.end;
      span.weight = static_cast<uint32_t>((256 * into + s / 2) / s);
    }
  }
}

// Works from the tables Draw prepared for the current sizes, and fills all of the picture row, so
// out need not hold anything beforehand.
void PictureScaler::ScaleRow(const uint8_t* indices, const uint32_t lookup[256], uint32_t* out) {
  const int width = static_cast<int>(columns_.size());
  if (multiple_ > 0) {
    // A whole multiple across: the lookup's own loops, then each pixel repeated.
    ExpandIndices(indices, width, width, 1, lookup, reinterpret_cast<uint8_t*>(looked_up_.data()), 4 * width);
    ReplicateLoopOf(cpu::ActiveVariant())(looked_up_.data(), width, multiple_, out);
    return;
  }
  // Every picture pixel as the source pixel it starts in (a gather without branches),
  // then the pixels an edge crosses blended where the two sides differ.
  const int picture_w = static_cast<int>(starts_.size());
  // This also writes the pixels on edges, with the left source pixel's colour; the blend must come
  // second, as it replaces only those whose two sides differ.
  for (int d = 0; d < picture_w; ++d) out[d] = lookup[indices[starts_[static_cast<size_t>(d)]]];
  BlendEdgesLoopOf(cpu::ActiveVariant())(indices, static_cast<int>(columns_.size()), edge_pixel_.data(),
                                         edge_weight_.data(), lookup, out);
}

// A source row's picture row is made once: straight into the first picture row that
// shows it whole, or, when none does, into a row kept here.
const uint32_t* PictureScaler::Row(const IndexPicture& source, int y, const uint32_t lookup[256], uint8_t* origin,
                                   int pitch) {
  // Rows y and y + 1 differ in their lowest bit, so they take different slots and both stay valid
  // while Draw blends them.
  const int slot = y & 1;
  if (row_of_[slot] != y) {
    const Span& span = rows_[static_cast<size_t>(y)];
    // With 3 source rows over 4, the middle one covers no picture row whole and goes to
    // rows_kept_. A row made early, as the lower side of a blend, is already in its final place
    // when the loop reaches it.
    uint32_t* row = span.first < span.end
                        ? reinterpret_cast<uint32_t*>(origin + static_cast<ptrdiff_t>(span.first) * pitch)
                        : rows_kept_[slot].data();
    ScaleRow(source.indices + static_cast<ptrdiff_t>(y) * source.pitch, lookup, row);
    row_of_[slot] = y;
    row_at_[slot] = row;
  }
  return row_at_[slot];
}

void PictureScaler::Draw(const IndexPicture& source, const uint32_t lookup[256], const PixelRect& place,
                         const PixelTarget& target) {
  // The size check also guards the remainder by source.width below.
  if (source.width <= 0 || source.height <= 0 || !Inside(place, target)) return;
  uint8_t* origin =
      target.pixels + static_cast<ptrdiff_t>(place.y) * target.pitch + 4 * static_cast<ptrdiff_t>(place.x);
  // At equal size nothing is blended or repeated, and the tables are left as they were, still
  // matching the sizes stored with them.
  if (place.w == source.width && place.h == source.height) {
    ExpandIndices(source.indices, source.pitch, source.width, source.height, lookup, origin, target.pitch);
    return;
  }
  if (source.width != source_w_ || source.height != source_h_ || place.w != picture_w_ || place.h != picture_h_) {
    MakeSpans(source.width, place.w, &columns_);
    MakeSpans(source.height, place.h, &rows_);
    for (std::vector<uint32_t>& row : rows_kept_) row.assign(static_cast<size_t>(place.w), 0);
    // A picture narrower than the source leaves a remainder, so it gets 0 and goes through
    // starts_. Equal widths with differing heights give 1.
    multiple_ = place.w % source.width == 0 ? place.w / source.width : 0;
    starts_.assign(static_cast<size_t>(place.w), 0);
    edge_pixel_.assign(static_cast<size_t>(source.width), -1);
    edge_weight_.assign(static_cast<size_t>(source.width), 0);
    for (int x = 0; x < source.width; ++x) {
      const Span& span = columns_[static_cast<size_t>(x)];
      for (int d = span.first; d < span.end; ++d) starts_[static_cast<size_t>(d)] = x;
      if (span.blended >= 0) {
        // A shared pixel lies outside [first, end), so it needs its own entry; it starts in x, the
        // left of its two source pixels.
        starts_[static_cast<size_t>(span.blended)] = x;
        edge_pixel_[static_cast<size_t>(x)] = span.blended;
        edge_weight_[static_cast<size_t>(x)] = span.weight;
      }
    }
    looked_up_.assign(static_cast<size_t>(source.width), 0);
    source_w_ = source.width;
    source_h_ = source.height;
    picture_w_ = place.w;
    picture_h_ = place.h;
  }
  // The remembered pointers may lead into the last call's target or into kept rows since
  // reallocated, and the indices may have changed, so no row may carry over.
  row_of_[0] = row_of_[1] = -1;  // a new frame
  const rows::BlendRowsLoop blend = BlendLoopOf(cpu::ActiveVariant());
  const size_t row_bytes = 4 * static_cast<size_t>(place.w);
  for (int y = 0; y < source.height; ++y) {
    const Span& span = rows_[static_cast<size_t>(y)];
    if (span.first < span.end) {
      // Row has already written picture row span.first itself, so the copies start one below it.
      const uint32_t* row = Row(source, y, lookup, origin, target.pitch);  // picture row span.first
      for (int d = span.first + 1; d < span.end; ++d) {
        std::memcpy(origin + static_cast<ptrdiff_t>(d) * target.pitch, row, row_bytes);
      }
    }
    if (span.blended < 0) continue;
    auto* out = reinterpret_cast<uint32_t*>(origin + static_cast<ptrdiff_t>(span.blended) * target.pitch);
    const uint8_t* here = source.indices + static_cast<ptrdiff_t>(y) * source.pitch;
    // Equal indices give equal picture rows, and blending a byte with itself returns it, so a copy
    // gives the same result and row y + 1 need not be made yet.
    if (std::memcmp(here, here + source.pitch, static_cast<size_t>(source.width)) == 0) {
      std::memcpy(out, Row(source, y, lookup, origin, target.pitch), row_bytes);
    } else {
      // The two Row calls may run in either order, since they use separate slots. The output row
      // lies between the picture rows of y and y + 1, so it overlaps neither input.
      blend(Row(source, y, lookup, origin, target.pitch), Row(source, y + 1, lookup, origin, target.pitch), place.w,
            span.weight, out);
    }
  }
}

}  // namespace video
