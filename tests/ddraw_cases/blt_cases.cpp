// Blt and BltFast, held to a model of the picture written from closed forms: a copy
// puts, at every pixel of the target block, what the source held there before the
// copy began; a keyed copy leaves the target where that source pixel lies in the key
// range; nothing outside the block changes; a refused call changes nothing.
#include <optional>
#include <string>

#include "ddraw_cases/case.h"
#include "ddraw_cases/descriptions.h"

namespace ddcases {

namespace {

// Both ends belong to the range. They are DWORDs, not bytes, so that a case can hold ends above
// 255; a range with low above high contains no index.
struct KeyRange {
  DWORD low;
  DWORD high;
};

// One size serves both source and target, so the model cannot describe a stretched copy.
struct Block {
  int sx, sy;  // top-left corner in the source
  int w, h;
  int dx, dy;  // top-left corner in the target
};

// The target's picture after copying the block, from the pictures both surfaces held
// before (for a copy within one surface, pass the same picture twice).
PixelFunction AfterCopy(const PixelFunction& target, const PixelFunction& source, Block b,
                        std::optional<KeyRange> key) {
  // The two pictures are captured by value, so the result outlives the arguments and can itself be
  // the target of a further AfterCopy. Source pixels come from a function of the old picture and
  // not from memory being written, so an overlap cannot disturb the model.
  return [=](int x, int y) {
    const bool inside = x >= b.dx && x < b.dx + b.w && y >= b.dy && y < b.dy + b.h;
    if (!inside) return target(x, y);
    // Moves the point from the target block back to the source block. For a block going from 20,16
    // to 27,19, target pixel 30,20 takes source pixel 23,17.
    const uint8_t p = source(x - b.dx + b.sx, y - b.dy + b.sy);
    // It is the source pixel that is tested against the key, not the one in the target. With no
    // key, each pixel inside the block is copied.
    if (key && p >= key->low && p <= key->high) return target(x, y);
    return p;
  };
}

// Right and bottom are outside the rectangle: 3,4,10,9 colours columns 3 to 9 and rows 4 to 8,
// which is 35 pixels. An empty rectangle would colour nothing.
PixelFunction AfterFill(const PixelFunction& target, RECT r, uint8_t colour) {
  return [=](int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? colour : target(x, y); };
}

// Width 61 leaves padding at the end of every row, which no blit may touch.
constexpr int kWidth = 61;
constexpr int kHeight = 47;

// The ramp with the key, 33, at every fifth pixel along each row and more where the
// ramp reaches it: a keyed copy shows every skipped and every copied pixel.
uint8_t Speckled(int x, int y) { return (x + 2 * y) % 5 == 0 ? uint8_t{33} : Ramp(x, y); }

// Has to agree with the index Speckled writes and the key SpeckledSurface sets, or the keyed
// overlap cases would expect the wrong pixels to be skipped.
constexpr KeyRange kKey{33, 33};

// The surface most cases draw on: the speckled ramp, with the source key 33.
IDirectDrawSurface* SpeckledSurface(Probe& p) {
  IDirectDrawSurface* surface = MakeSurface(p, kWidth, kHeight, 33);
  Paint(p, surface, Speckled);
  return surface;
}

// The same index at every position, so a pixel that a copy brought in or left alone is easy to
// predict.
PixelFunction Solid(uint8_t index) {
  return [=](int, int) { return index; };
}

// Given as the fifth member of a Case, after the place for the note on Wine, wherever two
// rectangles that are valid in themselves differ in size.
const char* const kNoStretching =
    "quib's copies never stretch, as the demo's never do, and a copy between rectangles of two sizes is refused; "
    "Wine stretches it";

// --- Colour fills --------------------------------------------------------------------

struct FillCase {
  const char* name;
  // RECT has no value that could stand for a null pointer, so the optional carries that choice.
  std::optional<RECT> rect;  // none: a null rectangle, the whole surface
  HRESULT result;
  const char* wine;
};

// The limits are 61 and 47, and right and bottom may equal them: LastPixel is 60,46,61,47, while a
// right edge of 62 is one too many. EmptyAtTheFarCorner lies within the limits, so its refusal
// comes from having no size.
const FillCase kFills[] = {
    {"Whole", std::nullopt, DD_OK, nullptr},
    {"AllOfIt", RECT{0, 0, kWidth, kHeight}, DD_OK, nullptr},
    {"Inner", RECT{3, 4, 10, 9}, DD_OK, nullptr},
    {"LastPixel", RECT{kWidth - 1, kHeight - 1, kWidth, kHeight}, DD_OK, nullptr},
    {"OneShortAsTheStripsAre", RECT{0, 0, kWidth - 1, kHeight - 1}, DD_OK, nullptr},
    {"EmptyWidth", RECT{5, 5, 5, 20}, DDERR_INVALIDRECT, nullptr},
    {"EmptyHeight", RECT{5, 5, 20, 5}, DDERR_INVALIDRECT, nullptr},
    {"EmptyAtTheFarCorner", RECT{kWidth, kHeight, kWidth, kHeight}, DDERR_INVALIDRECT, nullptr},
    {"NegativeLeft", RECT{-1, 0, 10, 10}, DDERR_INVALIDRECT, nullptr},
    {"NegativeTop", RECT{0, -1, 10, 10}, DDERR_INVALIDRECT, nullptr},
    {"OneColumnTooWide", RECT{0, 0, kWidth + 1, 10}, DDERR_INVALIDRECT, nullptr},
    {"OneRowTooTall", RECT{0, 0, 10, kHeight + 1}, DDERR_INVALIDRECT, nullptr},
    {"InvertedColumns", RECT{10, 0, 5, 10}, DDERR_INVALIDRECT, nullptr},
    {"InvertedRows", RECT{0, 10, 10, 5}, DDERR_INVALIDRECT, nullptr},
    {"EmptyButOutside", RECT{kWidth + 1, 0, kWidth + 1, 10}, DDERR_INVALIDRECT, nullptr},
};

void AddFills(std::vector<Case>& cases) {
  for (const FillCase& c : kFills) {
    // The row is captured by value, since the case runs after this loop has ended.
    cases.push_back(
        {std::string("Fill") + c.name, Start::Mode,
         [c](Probe& p) {
           IDirectDrawSurface* surface = SpeckledSurface(p);
           DDBLTFX fx = FillFx(0x1234);  // an 8-bit surface takes the low byte
           // The empty rectangle is a filler for the row without one; Blt then gets a null pointer
           // and does not see it. The model below needs the real extent instead, so there the same
           // row stands for 0,0,61,47.
           RECT rect = c.rect.value_or(RECT{});
           DDCASE_CODE(p, surface->Blt(c.rect ? &rect : nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
                       c.result);
           DDCASE_PICTURE(p, surface,
                          c.result != DD_OK ? PixelFunction(Speckled)
                                            : AfterFill(Speckled, c.rect.value_or(RECT{0, 0, kWidth, kHeight}), 0x34));
         },
         c.wine});
  }
  cases.push_back({"FillChecksTheEffectsRecordBySize", Start::Mode,
                   [](Probe& p) {
                     IDirectDrawSurface* surface = SpeckledSurface(p);
                     // The other architecture's size is as wrong as any: 100 on x86-64, 128 on 32-bit x86.
                     const DWORD other_architecture = sizeof(void*) == 8 ? 100 : 128;
                     // On x86-64 these are 0, 127, 129, 4 and 100. The near misses show that the
                     // size must match exactly, and that being large enough is not sufficient.
                     for (DWORD size : {DWORD{0}, DWORD{sizeof(DDBLTFX) - 1}, DWORD{sizeof(DDBLTFX) + 1}, DWORD{4},
                                        other_architecture}) {
                       // Built anew for each size, with just dwSize changed afterwards, so the
                       // rest of the record is that of a fill which would succeed.
                       DDBLTFX fx = FillFx(7);
                       fx.dwSize = size;
                       DDCASE_CODE(p, surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
                                   DDERR_INVALIDPARAMS);
                     }
                     DDCASE_CODE(p, surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, nullptr),
                                 DDERR_INVALIDPARAMS);
                     // One look after six refused calls is enough, as a fill by any of them would
                     // have put index 7 over the speckled ramp.
                     DDCASE_PICTURE(p, surface, Speckled);
                   },
                   "Wine fills whatever the DDBLTFX's dwSize; the record's size is the caller's to set, and "
                   "DirectDraw's other records are refused with DDERR_INVALIDPARAMS on a wrong one"});
}

// --- Copies within one surface: overlap in every direction --------------------------

enum class Method { Blt, BltFast, BltKeyed, BltFastKeyed };

// How far the target lies from the source, in pixels; negative is left or up.
struct Offset {
  int dx, dy;
};

// The source block starts at 20,16, so the offsets must keep dx within -20 to 20 and dy within -16
// to 16 for the target to fit in 61x47. The largest steps reach the border exactly: 20 + 20 + 21
// is 61 and 16 + 16 + 15 is 47. The blocks at 0,15 and -20,16 no longer overlap their source; the
// one at -20,-14 shares a single pixel with it.
const Offset kOffsets[] = {{0, 0},  {1, 0}, {-1, 0}, {0, 1},   {0, -1},    {1, 1},  {-1, -1}, {1, -1},
                           {-1, 1}, {7, 3}, {-9, 2}, {3, -11}, {-20, -14}, {20, 0}, {0, 15},  {-20, 16}};

constexpr int kBlockW = 21, kBlockH = 15;

bool Keyed(Method method) { return method == Method::BltKeyed || method == Method::BltFastKeyed; }
// Each distance must be smaller than the block in its direction. At 20,0 one column is still
// shared; at 0,15 the blocks touch and share nothing.
bool Overlaps(Offset o) { return o.dx < kBlockW && -o.dx < kBlockW && o.dy < kBlockH && -o.dy < kBlockH; }
// The target starts after its source in memory: a lower row, or the same row further right.
bool Later(Offset o) { return o.dy > 0 || (o.dy == 0 && o.dx > 0); }

// Signs become letters, so a name has no minus in it: -9,2 gives M9P2 and 0,-1 gives P0M1. Zero
// counts as positive.
std::string OffsetName(Offset offset) {
  std::string name;
  for (const int v : {offset.dx, offset.dy}) {
    name += v < 0 ? 'M' : 'P';
    name += std::to_string(v < 0 ? -v : v);
  }
  return name;
}

void AddOverlaps(std::vector<Case>& cases) {
  // Indexed by the value of the enumerator, so the order must stay that of Method.
  static const char* const kMethods[] = {"Blt", "BltFast", "BltKeyed", "BltFastKeyed"};
  // Wine's keyed copy within one surface walks forward: where the target overlaps its
  // source further on, it reads pixels it has written already.
  const char* const kForwardKeyed =
      "Wine's keyed copy reads pixels it has already written where the target overlaps its source further on; "
      "the copy must give what reading the whole source first gives, as Wine's unkeyed copy does";
  for (const Method method : {Method::Blt, Method::BltFast, Method::BltKeyed, Method::BltFastKeyed}) {
    for (const Offset offset : kOffsets) {
      // Four methods by sixteen offsets give 64 cases. The note on Wine goes to those where a
      // forward walk would read its own output: keyed, overlapping and later in memory. Keyed at
      // 20,0 has it; keyed at 0,15 does not, for nothing is shared, nor does -1,0, where the
      // target comes first.
      cases.push_back(
          {std::string("Overlap") + OffsetName(offset) + kMethods[static_cast<int>(method)], Start::Mode,
           [=](Probe& p) {
             IDirectDrawSurface* surface = SpeckledSurface(p);
             // The target corner is the source corner moved by the offset: 7,3 leads to 27,19.
             const Block b{20, 16, kBlockW, kBlockH, 20 + offset.dx, 16 + offset.dy};
             RECT source{b.sx, b.sy, b.sx + b.w, b.sy + b.h};
             RECT target{b.dx, b.dy, b.dx + b.w, b.dy + b.h};
             const bool keyed = Keyed(method);
             if (method == Method::Blt || method == Method::BltKeyed) {
               DDCASE_CODE(p, surface->Blt(&target, surface, &source, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr),
                           DD_OK);
             } else {
               // BltFast takes a corner and no target rectangle; the size comes from the source.
               // The casts lose nothing, since no offset takes the corner below zero.
               DDCASE_CODE(p,
                           surface->BltFast(static_cast<DWORD>(b.dx), static_cast<DWORD>(b.dy), surface, &source,
                                            DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY)),
                           DD_OK);
             }
             // The speckled ramp is passed as both target and source because there is one surface,
             // and both must mean its picture before the copy.
             DDCASE_PICTURE(p, surface, AfterCopy(Speckled, Speckled, b, keyed ? std::optional(kKey) : std::nullopt));
           },
           Keyed(method) && Overlaps(offset) && Later(offset) ? kForwardKeyed : nullptr});
    }
  }
}

// --- Copies between surfaces, and the colour key -------------------------------------

void AddCopies(std::vector<Case>& cases) {
  // The scroller's shift: columns 1 to 638 of rows 0 to 30 move one to the left.
  cases.push_back({"ScrollerShiftMovesTheStripLeftByOne", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* strip = MakeSurface(p, 640, 32, 33);
                     Paint(p, strip, Speckled);
                     // The right edges are exclusive, so columns 0 to 637 are written. Columns 638
                     // and 639 and row 31 must keep what they had.
                     RECT target{0, 0, 638, 31}, source{1, 0, 639, 31};
                     DDCASE_CODE(p, strip->Blt(&target, strip, &source, DDBLT_WAIT, nullptr), DD_OK);
                     // No key in the model, though the strip has one set: without DDBLT_KEYSRC the
                     // pixels of index 33 are copied like the rest.
                     DDCASE_PICTURE(p, strip, AfterCopy(Speckled, Speckled, Block{1, 0, 638, 31, 0, 0}, std::nullopt));
                   }});
  cases.push_back(
      {"CopiesBetweenSurfacesOfDifferentPitch", Start::Mode, [](Probe& p) {
         IDirectDrawSurface* surface = SpeckledSurface(p);
         IDirectDrawSurface* small = MakeSurface(p, 13, 7, 33);
         // Index 33 alternates with 200 to 212, so none of the other pixels can be mistaken for
         // the key.
         auto checker = [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 33 : 200 + x); };
         Paint(p, small, checker);
         DDCASE_CODE(p, surface->BltFast(40, 30, small, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
         // Pixel 40,30 gets 200 from the corner of the small surface; 41,30 meets a 33 there and
         // keeps the ramp.
         const PixelFunction after_keyed = AfterCopy(Speckled, checker, Block{0, 0, 13, 7, 40, 30}, KeyRange{33, 33});
         DDCASE_PICTURE(p, surface, after_keyed);
         // An 11x5 part, starting inside both surfaces, so that a mix-up of the two pitches or
         // corners would show. This copy is unkeyed and brings the 33s along.
         RECT target{2, 3, 13, 8}, source{1, 2, 12, 7};
         DDCASE_CODE(p, surface->Blt(&target, small, &source, DDBLT_WAIT, nullptr), DD_OK);
         // The picture after the keyed copy is the target this time, so the effects of both copies
         // are checked together.
         DDCASE_PICTURE(p, surface, AfterCopy(after_keyed, checker, Block{1, 2, 11, 5, 2, 3}, std::nullopt));
         DDCASE_PICTURE(p, small, checker);
       }});
  cases.push_back({"NullRectanglesCopyWholeSurfacesOfEqualSize", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = SpeckledSurface(p);
                     // Not painted first, since the copy has to replace all of its pixels.
                     IDirectDrawSurface* other = MakeSurface(p, kWidth, kHeight);
                     DDCASE_CODE(p, other->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                     DDCASE_PICTURE(p, other, Speckled);
                   }});
  cases.push_back({"NullRectanglesDoNotStretch", Start::Mode,
                   [](Probe& p) {
                     IDirectDrawSurface* surface = SpeckledSurface(p);
                     // With null rectangles the whole surfaces count, 62 columns against 61, so
                     // even one column of difference must be refused and not cut off.
                     IDirectDrawSurface* larger = MakeSurface(p, kWidth + 1, kHeight);
                     Paint(p, larger, Solid(0));
                     DDCASE_CODE(p, larger->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
                     DDCASE_PICTURE(p, larger, Solid(0));
                   },
                   nullptr, kNoStretching});

  // Ends beyond a byte and inverted ends are accepted by SetColorKey here and follow from the
  // comparison alone: 250 to 1000 skips 250 to 255, 300 to 400 and 200 to 100 skip nothing, and 0
  // to 255 skips everything and leaves the target as it was.
  static const KeyRange kRanges[] = {{33, 33}, {0, 0},     {255, 255},  {10, 20},  {0, 255},
                                     {1, 254}, {200, 100}, {250, 1000}, {300, 400}};
  for (const KeyRange key : kRanges) {
    cases.push_back({"KeyRange" + std::to_string(key.low) + "To" + std::to_string(key.high), Start::Mode,
                     [key](Probe& p) {
                       // Made without a key, which SetColorKey then supplies, because a range
                       // needs both ends.
                       IDirectDrawSurface* source = MakeSurface(p, 256, 4);
                       DDCOLORKEY ck{key.low, key.high};
                       DDCASE_CODE(p, source->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &ck), DD_OK);
                       // Each row holds all 256 indices, turned by 64 from the row above. Index 33
                       // stands at column 33 in row 0 and at 225 in row 1, since 225 + 64 wraps
                       // round to 33, so a key is met at different places along a row.
                       auto every_index = [](int x, int y) { return static_cast<uint8_t>(x + 64 * y); };
                       Paint(p, source, every_index);
                       IDirectDrawSurface* target = MakeSurface(p, 256, 4);
                       Paint(p, target, Solid(7));
                       DDCASE_CODE(p, target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
                       DDCASE_PICTURE(p, target, AfterCopy(Solid(7), every_index, Block{0, 0, 256, 4, 0, 0}, key));
                       // Painted again so that Blt starts from a fresh target. Over the result of
                       // BltFast, a Blt that copied nothing would pass.
                       Paint(p, target, Solid(7));
                       DDCASE_CODE(p, target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
                       DDCASE_PICTURE(p, target, AfterCopy(Solid(7), every_index, Block{0, 0, 256, 4, 0, 0}, key));
                     },
                     nullptr,
                     key.low == key.high
                         ? nullptr
                         : "quib keys a range of indices (DDCKEY_COLORSPACE), as its caps say "
                           "(DDCKEYCAPS_SRCBLTCLRSPACE); Wine's caps offer no range, and it refuses one with "
                           "DDERR_NOCOLORKEYHW"});
  }
  cases.push_back({"KeyedCopyNeedsASourceKey", Start::Mode,
                   [](Probe& p) {
                     IDirectDrawSurface* surface = SpeckledSurface(p);
                     // No key is passed to MakeSurface here, unlike the speckled surface, whose
                     // own key must not be used in its place: the key that counts is the source's.
                     IDirectDrawSurface* plain = MakeSurface(p, 8, 8);
                     Paint(p, plain, Solid(99));
                     DDCASE_CODE(p, surface->BltFast(0, 0, plain, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
                                 DDERR_COLORKEYNOTSET);
                     RECT target{0, 0, 8, 8};
                     DDCASE_CODE(p, surface->Blt(&target, plain, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr),
                                 DDERR_COLORKEYNOTSET);
                     DDCASE_PICTURE(p, surface, Speckled);
                   },
                   "the documented code for a keyed copy from a surface with no source key is "
                   "DDERR_COLORKEYNOTSET; Wine's BltFast copies every pixel and its Blt gives DDERR_INVALIDPARAMS"});
  // The grid's last copy when the bands already reach the top: both rectangles empty;
  // the sprite clipped at x 639 keeps no column of the logo. Both are refused, and
  // draw nothing.
  cases.push_back({"EmptyCopiesAreRefused", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* video = MakeSurface(p, 640, 480, 33);
                     Paint(p, video, Speckled);
                     // The source starts at row 480, which is the height and so still within
                     // bounds, and has no rows. The refusal is for emptiness, not for lying
                     // outside.
                     RECT target{0, 0, 639, 0}, source{0, 480, 639, 480};
                     DDCASE_CODE(p, video->Blt(&target, video, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
                     IDirectDrawSurface* sprite = MakeSurface(p, 256, 148, 33);
                     // No columns but the full 148 rows; column 639 is itself a valid target, so
                     // again the missing width is what fails.
                     RECT empty{0, 0, 0, 148};
                     DDCASE_CODE(p, video->BltFast(639, 100, sprite, &empty, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
                                 DDERR_INVALIDRECT);
                     DDCASE_PICTURE(p, video, Speckled);
                   }});
}

// --- Rectangles that fail ------------------------------------------------------------

struct BadCopy {
  const char* name;
  RECT target;
  RECT source;
  // The fifth member of the Case: set for the rows that fail by size alone, null where a rectangle
  // is itself empty, inverted or outside.
  const char* quib;
};

// Sources are judged against a 30x20 surface and targets against 61x47, so a right edge of 31
// fails as a source though it would do as a target. The far-edge rows go over by one pixel.
const BadCopy kBadCopies[] = {
    {"OneColumnWider", {0, 0, 11, 10}, {0, 0, 10, 10}, kNoStretching},
    {"OneRowTaller", {0, 0, 10, 11}, {0, 0, 10, 10}, kNoStretching},
    {"Stretched", {0, 0, 20, 20}, {0, 0, 10, 10}, kNoStretching},
    {"EmptyTargetFullSource", {5, 5, 5, 15}, {0, 0, 10, 10}, nullptr},
    {"SourcePastItsRight", {0, 0, 10, 10}, {21, 0, 31, 10}, nullptr},
    {"SourcePastItsBottom", {0, 0, 10, 10}, {0, 11, 10, 21}, nullptr},
    {"SourceNegative", {0, 0, 10, 10}, {-1, 0, 9, 10}, nullptr},
    {"SourceInverted", {0, 0, 10, 10}, {10, 0, 0, 10}, nullptr},
    {"TargetPastItsRight", {kWidth - 9, 0, kWidth + 1, 10}, {0, 0, 10, 10}, nullptr},
    {"TargetNegative", {0, -3, 10, 7}, {0, 0, 10, 10}, nullptr},
    {"TargetInverted", {0, 10, 10, 0}, {0, 0, 10, 10}, nullptr},
};

struct FastCase {
  const char* name;
  // Unsigned, as BltFast takes them. A negative position therefore has to be written as a large
  // number: 0xFFFFFFFF is -1.
  DWORD x, y;
  std::optional<RECT> source;
  HRESULT result;
  const char* wine;
};

// The source is 30x20, so x 31 ends exactly at 61 and x 32 is one column out. In NegativeX a
// 32-bit sum of position and width would wrap to 4 and seem to fit, so the position has to be
// checked too. EmptySourceAtTheRightEdge stays within the border and is refused for its missing
// width.
const FastCase kFastCases[] = {
    {"WholeSourceAtOrigin", 0, 0, std::nullopt, DD_OK, nullptr},
    {"FlushWithTheFarCorner", kWidth - 30, kHeight - 20, std::nullopt, DD_OK, nullptr},
    {"OneColumnOut", kWidth - 29, 0, std::nullopt, DDERR_INVALIDRECT, nullptr},
    {"OneRowOut", 0, kHeight - 19, std::nullopt, DDERR_INVALIDRECT, nullptr},
    {"NegativeX", 0xFFFFFFFFu, 0, RECT{0, 0, 5, 5}, DDERR_INVALIDRECT, nullptr},
    {"NegativeY", 0, 0xFFFFFFF0u, RECT{0, 0, 5, 5}, DDERR_INVALIDRECT, nullptr},
    {"SourceOutsideItsSurface", 0, 0, RECT{25, 0, 31, 5}, DDERR_INVALIDRECT, nullptr},
    {"SourceInverted", 0, 0, RECT{5, 5, 0, 10}, DDERR_INVALIDRECT, nullptr},
    {"EmptySourceAtTheRightEdge", kWidth, 0, RECT{4, 0, 4, 20}, DDERR_INVALIDRECT, nullptr},
    {"EmptySourcePastTheRightEdge", kWidth + 1, 0, RECT{4, 0, 4, 20}, DDERR_INVALIDRECT, nullptr},
    {"PartOfTheSource", 3, 4, RECT{10, 5, 22, 17}, DD_OK, nullptr},
};

void AddRectangles(std::vector<Case>& cases) {
  for (const BadCopy& c : kBadCopies) {
    cases.push_back({std::string("BadBlt") + c.name, Start::Mode,
                     [c](Probe& p) {
                       IDirectDrawSurface* surface = SpeckledSurface(p);
                       IDirectDrawSurface* other = MakeSurface(p, 30, 20);
                       // Local copies, because Blt takes pointers to rectangles that are not const
                       // and the captured row is.
                       RECT target = c.target, source = c.source;
                       DDCASE_CODE(p, surface->Blt(&target, other, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
                       DDCASE_PICTURE(p, surface, Speckled);
                     },
                     nullptr, c.quib});
  }
  for (const FastCase& c : kFastCases) {
    cases.push_back(
        {std::string("BltFast") + c.name, Start::Mode,
         [c](Probe& p) {
           IDirectDrawSurface* surface = SpeckledSurface(p);
           IDirectDrawSurface* other = MakeSurface(p, 30, 20);
           Paint(p, other, Solid(7));
           // Without a rectangle the call gets a null pointer; the 30x20 given here is then for
           // the model alone.
           RECT source = c.source.value_or(RECT{0, 0, 30, 20});
           DDCASE_CODE(p, surface->BltFast(c.x, c.y, other, c.source ? &source : nullptr, DDBLTFAST_WAIT), c.result);
           // Leaves before the block is worked out, since a refused row may hold an inverted
           // source or a position that is no sensible int.
           if (c.result != DD_OK) {
             DDCASE_PICTURE(p, surface, Speckled);
             return;
           }
           // PartOfTheSource gives a block of 12x12 from 10,5 to 3,4, so columns 3 to 14 and rows
           // 4 to 15 change.
           const Block b{
               source.left,           source.top,           source.right - source.left, source.bottom - source.top,
               static_cast<int>(c.x), static_cast<int>(c.y)};
           DDCASE_PICTURE(p, surface, AfterCopy(Speckled, Solid(7), b, std::nullopt));
         },
         c.wine});
  }
}

// --- Flags and objects ---------------------------------------------------------------

void AddFlags(std::vector<Case>& cases) {
  cases.push_back(
      {"WaitingFlagsAreAccepted", Start::Mode, [](Probe& p) {
         IDirectDrawSurface* surface = SpeckledSurface(p);
         IDirectDrawSurface* other = MakeSurface(p, 10, 10);
         Paint(p, other, Solid(0));
         RECT target{0, 0, 10, 10};
         // Zero is among them: a copy with no waiting flag at all must succeed as well.
         for (DWORD flags : {DWORD{0}, DWORD{DDBLT_WAIT}, DWORD{DDBLT_DONOTWAIT}, DWORD{DDBLT_ASYNC},
                             DWORD{DDBLT_WAIT | DDBLT_ASYNC}})
           DDCASE_CODE(p, surface->Blt(&target, other, nullptr, flags, nullptr), DD_OK);
         for (DWORD flags : {DWORD{DDBLTFAST_NOCOLORKEY}, DWORD{DDBLTFAST_WAIT}, DWORD{DDBLTFAST_DONOTWAIT}})
           DDCASE_CODE(p, surface->BltFast(0, 0, other, nullptr, flags), DD_OK);
         // All eight calls copy the same 10x10 of index 0 to the same place, so the result equals
         // one fill with 0.
         DDCASE_PICTURE(p, surface, AfterFill(Speckled, target, 0));
       }});
  cases.push_back({"BltNeedsASource", Start::Mode,
                   [](Probe& p) {
                     IDirectDrawSurface* surface = SpeckledSurface(p);
                     RECT target{0, 0, 10, 10};
                     DDCASE_CODE(p, surface->Blt(&target, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
                     DDCASE_CODE(p, surface->BltFast(0, 0, nullptr, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);
                     DDCASE_PICTURE(p, surface, Speckled);
                   },
                   "a copy with no source surface is an invalid parameter; Wine reads through the null pointer "
                   "and crashes"});
}

}  // namespace

// The one function here visible outside. Each helper appends to the list and leaves what is there
// alone, so the order of the calls decides the order of the cases and nothing more.
void AddBltCases(std::vector<Case>& cases) {
  AddFills(cases);
  AddOverlaps(cases);
  AddCopies(cases);
  AddRectangles(cases);
  AddFlags(cases);
}

}  // namespace ddcases
