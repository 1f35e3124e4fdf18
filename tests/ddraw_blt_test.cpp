// Blt and BltFast on the layer's surfaces, held to a model of the picture written from
// closed forms: a copy puts, at every pixel of the target block, what the source held
// there before the copy began; a keyed copy leaves the target where that source pixel
// lies in the key range; nothing outside the block changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ddraw_fixture.h"

namespace {

using quibtest::PixelFunction;
using quibtest::Ramp;

struct KeyRange {
  DWORD low;
  DWORD high;
};

struct Block {
  int sx, sy;  // top-left corner in the source
  int w, h;
  int dx, dy;  // top-left corner in the target
};

// The target's picture after copying the block, from the pictures both surfaces held
// before (for a copy within one surface, pass the same picture twice).
PixelFunction AfterCopy(const PixelFunction& target, const PixelFunction& source, Block b,
                        std::optional<KeyRange> key) {
  return [=](int x, int y) {
    const bool inside = x >= b.dx && x < b.dx + b.w && y >= b.dy && y < b.dy + b.h;
    if (!inside) return target(x, y);
    const uint8_t p = source(x - b.dx + b.sx, y - b.dy + b.sy);
    if (key && p >= key->low && p <= key->high) return target(x, y);
    return p;
  };
}

PixelFunction AfterFill(const PixelFunction& target, RECT r, uint8_t colour) {
  return [=](int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? colour : target(x, y); };
}

DDBLTFX FillFx(DWORD colour) {
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  return fx;
}

// Names a parameterised case by the case's own name.
struct ByName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& p) const {
    return p.param.name;
  }
};

// Width 61 leaves padding at the end of every row, which no blit may touch.
constexpr int kWidth = 61;
constexpr int kHeight = 47;

class Blits : public quibtest::DirectDrawTest {
 protected:
  void SetUp() override {
    DirectDrawTest::SetUp();
    surface = MakeSurface(kWidth, kHeight, 40, 90);
    Paint(surface, Ramp);
  }
  IDirectDrawSurface* surface = nullptr;
};

// --- Colour fills --------------------------------------------------------------------

struct FillCase {
  const char* name;
  std::optional<RECT> rect;  // none: a null rectangle, the whole surface
  HRESULT result;
};

class Fill : public Blits, public testing::WithParamInterface<FillCase> {};

TEST_P(Fill, SetsExactlyTheRectangleOrNothingAtAll) {
  const FillCase& c = GetParam();
  DDBLTFX fx = FillFx(0x1234);  // an 8-bit surface takes the low byte
  RECT rect = c.rect.value_or(RECT{});
  EXPECT_EQ(surface->Blt(c.rect ? &rect : nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), c.result);
  if (c.result != DD_OK) {
    ExpectPicture(surface, Ramp);  // untouched
    return;
  }
  ExpectPicture(surface, AfterFill(Ramp, c.rect.value_or(RECT{0, 0, kWidth, kHeight}), 0x34));
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, Fill,
    testing::Values(FillCase{"Whole", std::nullopt, DD_OK}, FillCase{"AllOfIt", RECT{0, 0, kWidth, kHeight}, DD_OK},
                    FillCase{"Inner", RECT{3, 4, 10, 9}, DD_OK},
                    FillCase{"LastPixel", RECT{kWidth - 1, kHeight - 1, kWidth, kHeight}, DD_OK},
                    FillCase{"OneShortAsTheStripsAre", RECT{0, 0, kWidth - 1, kHeight - 1}, DD_OK},
                    FillCase{"EmptyWidth", RECT{5, 5, 5, 20}, DD_OK}, FillCase{"EmptyHeight", RECT{5, 5, 20, 5}, DD_OK},
                    FillCase{"EmptyAtTheFarCorner", RECT{kWidth, kHeight, kWidth, kHeight}, DD_OK},
                    FillCase{"NegativeLeft", RECT{-1, 0, 10, 10}, DDERR_INVALIDRECT},
                    FillCase{"NegativeTop", RECT{0, -1, 10, 10}, DDERR_INVALIDRECT},
                    FillCase{"OneColumnTooWide", RECT{0, 0, kWidth + 1, 10}, DDERR_INVALIDRECT},
                    FillCase{"OneRowTooTall", RECT{0, 0, 10, kHeight + 1}, DDERR_INVALIDRECT},
                    FillCase{"InvertedColumns", RECT{10, 0, 5, 10}, DDERR_INVALIDRECT},
                    FillCase{"InvertedRows", RECT{0, 10, 10, 5}, DDERR_INVALIDRECT},
                    FillCase{"EmptyButOutside", RECT{kWidth + 1, 0, kWidth + 1, 10}, DDERR_INVALIDRECT}),
    ByName());

TEST_F(Blits, FillChecksTheEffectsRecordBySize) {
  // The other architecture's size is as wrong as any: 100 on x86-64, 128 on 32-bit x86.
  const DWORD other_architecture = sizeof(void*) == 8 ? 100 : 128;
  for (DWORD size : {0u, DWORD{sizeof(DDBLTFX) - 1}, DWORD{sizeof(DDBLTFX) + 1}, 4u, other_architecture}) {
    DDBLTFX fx = FillFx(7);
    fx.dwSize = size;
    EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_INVALIDPARAMS)
        << "dwSize " << size;
  }
  EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
  ExpectPicture(surface, Ramp);
}

// --- Copies within one surface: overlap in every direction --------------------------

enum class Method { Blt, BltFast, BltKeyed, BltFastKeyed };

struct Offset {
  int dx, dy;
};

std::string OverlapName(const testing::TestParamInfo<std::tuple<Offset, Method>>& case_info) {
  static const char* const kMethods[] = {"Blt", "BltFast", "BltKeyed", "BltFastKeyed"};
  const Offset offset = std::get<0>(case_info.param);
  std::string name;
  for (const int v : {offset.dx, offset.dy}) {
    name += v < 0 ? 'M' : 'P';
    name += std::to_string(v < 0 ? -v : v);
  }
  return name + kMethods[static_cast<int>(std::get<1>(case_info.param))];
}

class Overlap : public Blits, public testing::WithParamInterface<std::tuple<Offset, Method>> {};

TEST_P(Overlap, GivesTheResultOfReadingTheWholeSourceFirst) {
  const auto [offset, method] = GetParam();
  const Block b{20, 16, 21, 15, 20 + offset.dx, 16 + offset.dy};
  RECT source{b.sx, b.sy, b.sx + b.w, b.sy + b.h};
  RECT target{b.dx, b.dy, b.dx + b.w, b.dy + b.h};
  const bool keyed = method == Method::BltKeyed || method == Method::BltFastKeyed;
  HRESULT result = E_FAIL;
  switch (method) {
    case Method::Blt:
    case Method::BltKeyed:
      result = surface->Blt(&target, surface, &source, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr);
      break;
    case Method::BltFast:
    case Method::BltFastKeyed:
      result = surface->BltFast(b.dx, b.dy, surface, &source,
                                DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
      break;
  }
  ASSERT_EQ(result, DD_OK);
  ExpectPicture(surface, AfterCopy(Ramp, Ramp, b, keyed ? std::optional(KeyRange{40, 90}) : std::nullopt));
}

INSTANTIATE_TEST_SUITE_P(
    EveryDirection, Overlap,
    testing::Combine(testing::Values(Offset{0, 0}, Offset{1, 0}, Offset{-1, 0}, Offset{0, 1}, Offset{0, -1},
                                     Offset{1, 1}, Offset{-1, -1}, Offset{1, -1}, Offset{-1, 1}, Offset{7, 3},
                                     Offset{-9, 2}, Offset{3, -11}, Offset{-20, -14}, Offset{20, 0}, Offset{0, 15},
                                     Offset{-20, 16}),
                     testing::Values(Method::Blt, Method::BltFast, Method::BltKeyed, Method::BltFastKeyed)),
    OverlapName);

// The scroller's shift: columns 1 to 638 of rows 0 to 30 move one to the left.
TEST_F(Blits, ScrollerShiftMovesTheStripLeftByOne) {
  IDirectDrawSurface* strip = MakeSurface(640, 32, 33);
  Paint(strip, Ramp);
  RECT target{0, 0, 638, 31}, source{1, 0, 639, 31};
  ASSERT_EQ(strip->Blt(&target, strip, &source, DDBLT_WAIT, nullptr), DD_OK);
  ExpectPicture(strip, AfterCopy(Ramp, Ramp, Block{1, 0, 638, 31, 0, 0}, std::nullopt));
}

// --- Copies between surfaces ---------------------------------------------------------

TEST_F(Blits, CopiesBetweenSurfacesOfDifferentPitch) {
  IDirectDrawSurface* small = MakeSurface(13, 7, 33);
  auto checker = [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 33 : 200 + x); };
  Paint(small, checker);
  ASSERT_EQ(surface->BltFast(40, 30, small, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  const PixelFunction after_keyed = AfterCopy(Ramp, checker, Block{0, 0, 13, 7, 40, 30}, KeyRange{33, 33});
  ExpectPicture(surface, after_keyed);

  RECT target{2, 3, 13, 8}, source{1, 2, 12, 7};
  ASSERT_EQ(surface->Blt(&target, small, &source, DDBLT_WAIT, nullptr), DD_OK);
  ExpectPicture(surface, AfterCopy(after_keyed, checker, Block{1, 2, 11, 5, 2, 3}, std::nullopt));
  ExpectPicture(small, checker);
}

TEST_F(Blits, NullRectanglesCopyWholeSurfacesOfEqualSize) {
  IDirectDrawSurface* other = MakeSurface(kWidth, kHeight);
  ASSERT_EQ(other->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  ExpectPicture(other, Ramp);
  IDirectDrawSurface* larger = MakeSurface(kWidth + 1, kHeight);
  EXPECT_EQ(larger->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT) << "no stretching";
  ExpectPicture(larger, [](int, int) { return uint8_t{0}; });
}

// --- The colour key ------------------------------------------------------------------

class KeyRanges : public Blits, public testing::WithParamInterface<KeyRange> {};

TEST_P(KeyRanges, PixelsInTheRangeLeaveTheTargetUnchanged) {
  const KeyRange key = GetParam();
  IDirectDrawSurface* source = MakeSurface(256, 4);
  DDCOLORKEY ck{key.low, key.high};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &ck), DD_OK);
  auto every_index = [](int x, int y) { return static_cast<uint8_t>(x + 64 * y); };
  Paint(source, every_index);
  IDirectDrawSurface* target = MakeSurface(256, 4);
  auto before = [](int, int) { return uint8_t{7}; };
  Paint(target, before);
  ASSERT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  ExpectPicture(target, AfterCopy(before, every_index, Block{0, 0, 256, 4, 0, 0}, key));
  Paint(target, before);
  ASSERT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  ExpectPicture(target, AfterCopy(before, every_index, Block{0, 0, 256, 4, 0, 0}, key));
}

INSTANTIATE_TEST_SUITE_P(Ranges, KeyRanges,
                         testing::Values(KeyRange{33, 33}, KeyRange{0, 0}, KeyRange{255, 255}, KeyRange{10, 20},
                                         KeyRange{0, 255}, KeyRange{1, 254}, KeyRange{200, 100}, KeyRange{250, 1000},
                                         KeyRange{300, 400}),
                         [](const testing::TestParamInfo<KeyRange>& p) {
                           return std::to_string(p.param.low) + "_to_" + std::to_string(p.param.high);
                         });

TEST_F(Blits, KeyedCopyNeedsASourceKey) {
  IDirectDrawSurface* plain = MakeSurface(8, 8);
  Paint(plain, [](int, int) { return uint8_t{99}; });
  EXPECT_EQ(surface->BltFast(0, 0, plain, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DDERR_COLORKEYNOTSET);
  RECT target{0, 0, 8, 8};
  EXPECT_EQ(surface->Blt(&target, plain, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DDERR_COLORKEYNOTSET);
  ExpectPicture(surface, Ramp);
}

// --- Rectangles that fail ------------------------------------------------------------

struct BadCopy {
  const char* name;
  RECT target;
  RECT source;
};

class BadBltRectangles : public Blits, public testing::WithParamInterface<BadCopy> {};

TEST_P(BadBltRectangles, GiveInvalidRectAndLeaveTheTargetUntouched) {
  IDirectDrawSurface* other = MakeSurface(30, 20);
  RECT target = GetParam().target, source = GetParam().source;
  EXPECT_EQ(surface->Blt(&target, other, &source, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  ExpectPicture(surface, Ramp);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBltRectangles,
                         testing::Values(BadCopy{"OneColumnWider", {0, 0, 11, 10}, {0, 0, 10, 10}},
                                         BadCopy{"OneRowTaller", {0, 0, 10, 11}, {0, 0, 10, 10}},
                                         BadCopy{"Stretched", {0, 0, 20, 20}, {0, 0, 10, 10}},
                                         BadCopy{"EmptyTargetFullSource", {5, 5, 5, 15}, {0, 0, 10, 10}},
                                         BadCopy{"SourcePastItsRight", {0, 0, 10, 10}, {21, 0, 31, 10}},
                                         BadCopy{"SourcePastItsBottom", {0, 0, 10, 10}, {0, 11, 10, 21}},
                                         BadCopy{"SourceNegative", {0, 0, 10, 10}, {-1, 0, 9, 10}},
                                         BadCopy{"SourceInverted", {0, 0, 10, 10}, {10, 0, 0, 10}},
                                         BadCopy{"TargetPastItsRight", {kWidth - 9, 0, kWidth + 1, 10}, {0, 0, 10, 10}},
                                         BadCopy{"TargetNegative", {0, -3, 10, 7}, {0, 0, 10, 10}},
                                         BadCopy{"TargetInverted", {0, 10, 10, 0}, {0, 0, 10, 10}}),
                         ByName());

struct FastCase {
  const char* name;
  DWORD x, y;
  std::optional<RECT> source;
  HRESULT result;
};

class BltFastPlacement : public Blits, public testing::WithParamInterface<FastCase> {};

TEST_P(BltFastPlacement, CopiesOnlyWhatFitsEntirely) {
  const FastCase& c = GetParam();
  IDirectDrawSurface* other = MakeSurface(30, 20);
  auto sevens = [](int, int) { return uint8_t{7}; };
  Paint(other, sevens);
  RECT source = c.source.value_or(RECT{0, 0, 30, 20});
  EXPECT_EQ(surface->BltFast(c.x, c.y, other, c.source ? &source : nullptr, DDBLTFAST_WAIT), c.result);
  if (c.result != DD_OK) {
    ExpectPicture(surface, Ramp);
    return;
  }
  const Block b{source.left,           source.top,           source.right - source.left, source.bottom - source.top,
                static_cast<int>(c.x), static_cast<int>(c.y)};
  ExpectPicture(surface, AfterCopy(Ramp, sevens, b, std::nullopt));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BltFastPlacement,
    testing::Values(FastCase{"WholeSourceAtOrigin", 0, 0, std::nullopt, DD_OK},
                    FastCase{"FlushWithTheFarCorner", kWidth - 30, kHeight - 20, std::nullopt, DD_OK},
                    FastCase{"OneColumnOut", kWidth - 29, 0, std::nullopt, DDERR_INVALIDRECT},
                    FastCase{"OneRowOut", 0, kHeight - 19, std::nullopt, DDERR_INVALIDRECT},
                    FastCase{"NegativeX", 0xFFFFFFFFu, 0, RECT{0, 0, 5, 5}, DDERR_INVALIDRECT},
                    FastCase{"NegativeY", 0, 0xFFFFFFF0u, RECT{0, 0, 5, 5}, DDERR_INVALIDRECT},
                    FastCase{"SourceOutsideItsSurface", 0, 0, RECT{25, 0, 31, 5}, DDERR_INVALIDRECT},
                    FastCase{"SourceInverted", 0, 0, RECT{5, 5, 0, 10}, DDERR_INVALIDRECT},
                    FastCase{"EmptySourceAtTheRightEdge", kWidth, 0, RECT{4, 0, 4, 20}, DD_OK},
                    FastCase{"EmptySourcePastTheRightEdge", kWidth + 1, 0, RECT{4, 0, 4, 20}, DDERR_INVALIDRECT},
                    FastCase{"PartOfTheSource", 3, 4, RECT{10, 5, 22, 17}, DD_OK}),
    ByName());

// --- Flags and objects ---------------------------------------------------------------

TEST_F(Blits, UnsupportedFlagsFailInsteadOfBeingIgnored) {
  IDirectDrawSurface* other = MakeSurface(10, 10, 33);
  RECT target{0, 0, 10, 10};
  DDBLTFX fx = FillFx(5);
  for (DWORD flag : {DDBLT_DDFX, DDBLT_ROP, DDBLT_KEYDEST, 0x00000001u, 0x80000000u}) {
    EXPECT_EQ(surface->Blt(&target, other, nullptr, DDBLT_WAIT | flag, &fx), DDERR_UNSUPPORTED) << std::hex << flag;
    EXPECT_EQ(surface->Blt(&target, nullptr, nullptr, DDBLT_COLORFILL | flag, &fx), DDERR_UNSUPPORTED) << flag;
  }
  for (DWORD flag : {DDBLTFAST_DESTCOLORKEY, 0x00000100u})
    EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, DDBLTFAST_WAIT | flag), DDERR_UNSUPPORTED) << flag;
  ExpectPicture(surface, Ramp);
}

TEST_F(Blits, WaitingFlagsAreAccepted) {
  IDirectDrawSurface* other = MakeSurface(10, 10);
  RECT target{0, 0, 10, 10};
  for (DWORD flags : {0u, DDBLT_WAIT, DDBLT_DONOTWAIT, DDBLT_ASYNC, DDBLT_WAIT | DDBLT_ASYNC})
    EXPECT_EQ(surface->Blt(&target, other, nullptr, flags, nullptr), DD_OK) << std::hex << flags;
  for (DWORD flags : {DDBLTFAST_NOCOLORKEY, DDBLTFAST_WAIT, DDBLTFAST_DONOTWAIT})
    EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, flags), DD_OK) << flags;
  ExpectPicture(surface, AfterFill(Ramp, target, 0));
}

TEST_F(Blits, SourcesMustBeLiveSurfacesOfTheSameObject) {
  RECT target{0, 0, 10, 10};
  EXPECT_EQ(surface->Blt(&target, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->BltFast(0, 0, nullptr, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);

  IDirectDrawSurface* gone = MakeSurface(10, 10);
  ASSERT_EQ(gone->Release(), 0u);
  EXPECT_EQ(surface->Blt(&target, gone, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDOBJECT);
  EXPECT_EQ(surface->BltFast(0, 0, gone, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDOBJECT);

  IDirectDraw* second = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &second, nullptr), DD_OK);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = desc.dwHeight = 10;
  IDirectDrawSurface* foreign = nullptr;
  ASSERT_EQ(second->CreateSurface(&desc, &foreign, nullptr), DD_OK);
  EXPECT_EQ(surface->Blt(&target, foreign, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->BltFast(0, 0, foreign, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);
  EXPECT_EQ(second->Release(), 0u);
  ExpectPicture(surface, Ramp);
}

// The grid's last copy when the bands already reach the top: both rectangles empty.
TEST_F(Blits, EmptyCopiesDrawNothing) {
  IDirectDrawSurface* video = MakeSurface(640, 480, 33);
  Paint(video, Ramp);
  RECT target{0, 0, 639, 0}, source{0, 480, 639, 480};
  EXPECT_EQ(video->Blt(&target, video, &source, DDBLT_WAIT, nullptr), DD_OK);
  // The sprite clipped at x 639 keeps no column of the logo.
  IDirectDrawSurface* sprite = MakeSurface(256, 148, 33);
  RECT empty{0, 0, 0, 148};
  EXPECT_EQ(video->BltFast(639, 100, sprite, &empty, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  ExpectPicture(video, Ramp);
}

}  // namespace
