/*
 * Gives each stage the label used in printed reports and error messages; the Count marker and
 * values outside the enum give "?".
 */
#include "bench/frame_ops.h"

namespace bench {

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Grid: return "grid";
    case Stage::Sprite: return "sprite";
    case Stage::BottomScroller: return "bottom scroller";
    case Stage::TopScroller: return "top scroller";
    case Stage::Present: return "present";
    case Stage::Flip: return "flip";
    case Stage::Lookup: return "palette lookup";
    case Stage::Count: break;
  }
  return "?";
}

}  // namespace bench
