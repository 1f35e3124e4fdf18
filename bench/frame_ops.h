// A frame of the demo as the list of fills and copies it asks the layer for, so that
// the peers (SDL2's surfaces, the memset/memcpy floor) can do the very same work.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace bench {

// The stages of a frame, in their order, and what showing it costs after them.
enum class Stage { Grid, Sprite, BottomScroller, TopScroller, Present, Flip, Lookup, Count };
constexpr int kStageCount = static_cast<int>(Stage::Count);
const char* StageName(Stage stage);

// The surfaces a frame touches. Front is the primary's shown buffer, which only the
// flip and the palette lookup see.
enum class SurfaceId { Video, Back, Front, Pattern, Sprite, Font, Scroll1, Scroll2, Count };
constexpr int kSurfaceCount = static_cast<int>(SurfaceId::Count);

struct Op {
  enum class Kind { Fill, Copy, KeyedCopy };
  Kind kind;
  Stage stage;
  SurfaceId target;
  SurfaceId source;  // copies only
  RECT dest;         // always a whole rectangle, never null
  RECT source_rect;  // copies only; as large as dest
  uint8_t colour;    // fills only
  int Bytes() const { return (dest.right - dest.left) * (dest.bottom - dest.top); }
};

using FrameOps = std::vector<Op>;

}  // namespace bench
