/*
 * Runs the demo's real frame in this process and lets the benchmark time it or write it down as
 * operations. SetUpDemo comes first: it installs the output that later flips present to and whose
 * picture DemoPicture reads; TearDownDemo ends the use of both. DemoFrame runs the frame whole or
 * stage by stage, while RecordDemoFrame puts recorders in place of the global surface pointers,
 * runs the same stages and turns the logged calls into Ops. Both paths draw on the same surfaces,
 * so each call advances the demo.
 */
#include "bench/demo_frame.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/shell.h"
#include "bench/timing.h"
#include "display/init_display.h"
#include "display/surfaces.h"
#include "effects/frame.h"
#include "effects/grid.h"
#include "effects/scroller.h"
#include "effects/sprite.h"
#include "recording/recording_surface.h"
#include "video/output.h"
#include "video/pixels/palette_lookup.h"

namespace bench {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// The window output's work on a flip up to its texture, and nothing else: the lookup
// table rebuilt when the palette changed, then every index through it.
class LookupOutput final : public video::Output {
 public:
  const char* Name() const override { return "bench"; }
  HRESULT SetMode(HWND, const char*, int, int) override { return DD_OK; }
  void RestoreMode() override {}
  HRESULT Present(const video::Frame& frame) override {
    const int64_t start = lookup_ns ? Now() : 0;
    const uint32_t* lookup = lookup_.Argb(frame.palette, frame.palette_version);
    // A row of the picture is 640 * 4 = 2560 bytes and the buffer holds 480 of them, so a frame
    // must not be larger than 640x480.
    video::ExpandIndices(frame.pixels, frame.pitch, frame.width, frame.height, lookup,
                         reinterpret_cast<uint8_t*>(picture.data()), kWidth * 4);
    if (lookup_ns) *lookup_ns += Now() - start;
    return DD_OK;
  }
  void PumpEvents(int) override {}
  void ShowMessageBox(const char* caption, const char* text) override {
    std::fprintf(stderr, "quib-bench: %s: %s\n", caption, text);
  }
  void ScreenSize(int* width, int* height) override {
    *width = kWidth;
    *height = kHeight;
  }

  std::vector<uint32_t> picture = std::vector<uint32_t>(kWidth * kHeight);
  int64_t* lookup_ns = nullptr;  // when set, the lookup's time is added here

 private:
  video::PaletteCache lookup_;
};

// Not owned: SetUpDemo hands the object itself to the video side, and this pointer is good only
// until TearDownDemo.
LookupOutput* output = nullptr;

void Flip() { PrimarySurface->Flip(nullptr, DDFLIP_WAIT); }

// The surface variables the stages blit through, and what the recording calls them.
struct Recorded {
  // The address of the global pointer, not its value: the surfaces don't exist yet when the table
  // is built, and recording needs to swap the pointer.
  LPDIRECTDRAWSURFACE* variable;
  const char* name;
  SurfaceId id;
};
// Front has no entry, because the stages draw to the back buffer and only the flip touches the
// shown one.
constexpr Recorded kRecorded[] = {
    {&VideoBuffer, "VideoBuffer", SurfaceId::Video},         {&BackBuffer, "BackBuffer", SurfaceId::Back},
    {&PatternSurface, "PatternSurface", SurfaceId::Pattern}, {&SpriteSurface, "SpriteSurface", SurfaceId::Sprite},
    {&FontSurface, "FontSurface", SurfaceId::Font},          {&ScrollSurface1, "ScrollSurface1", SurfaceId::Scroll1},
    {&ScrollSurface2, "ScrollSurface2", SurfaceId::Scroll2},
};

const Recorded* ByName(const std::string& name) {
  for (const Recorded& r : kRecorded) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

using WholeRects = RECT[kSurfaceCount];

// A logged call as an operation, null rectangles made whole; false for a call the
// peers can't repeat.
bool ToOp(const testing_support::SurfaceCall& call, Stage stage, const WholeRects& whole, Op* op) {
  const auto Whole = [&whole](SurfaceId id) { return whole[static_cast<int>(id)]; };
  using Method = testing_support::SurfaceCall::Method;
  const Recorded* target = ByName(call.surface);
  if (!target || FAILED(call.result)) return false;
  op->stage = stage;
  op->target = target->id;
  op->colour = 0;
  if (call.method == Method::Blt && (call.flags & DDBLT_COLORFILL)) {
    op->kind = Op::Kind::Fill;
    // A fill has no source; the target's id and rectangle go in so that no field of the Op is left
    // unset.
    op->source = target->id;
    op->dest = call.dest ? *call.dest : Whole(target->id);
    op->source_rect = op->dest;
    op->colour = static_cast<uint8_t>(call.fx->dwFillColor);
    return true;
  }
  const Recorded* source = ByName(call.source);
  if (!source) return false;
  op->source = source->id;
  op->source_rect = call.source_rect ? *call.source_rect : Whole(source->id);
  const LONG w = op->source_rect.right - op->source_rect.left, h = op->source_rect.bottom - op->source_rect.top;
  bool keyed = false;
  if (call.method == Method::Blt) {
    op->dest = call.dest ? *call.dest : Whole(target->id);
    keyed = (call.flags & DDBLT_KEYSRC) != 0;
  } else {
    // BltFast is given only a corner, so the size comes from the source: x 10, y 20 and a 32x16
    // source make {10, 20, 42, 36}.
    op->dest = RECT{static_cast<LONG>(call.x), static_cast<LONG>(call.y), static_cast<LONG>(call.x) + w,
                    static_cast<LONG>(call.y) + h};
    keyed = (call.flags & DDBLTFAST_SRCCOLORKEY) != 0;
  }
  op->kind = keyed ? Op::Kind::KeyedCopy : Op::Kind::Copy;
  return true;
}

// The stages of RenderFrame, one by one, in its order.
void RunStage(Stage stage) {
  switch (stage) {
    case Stage::Grid: StepGrid(); break;
    case Stage::Sprite: StepSprite(); break;
    case Stage::BottomScroller: StepScroller(&BottomScroller); break;
    case Stage::TopScroller: StepScroller(&TopScroller); break;
    case Stage::Present: PresentVideoBuffer(VideoBuffer); break;
    default: break;
  }
}

constexpr Stage kDrawingStages[] = {Stage::Grid, Stage::Sprite, Stage::BottomScroller, Stage::TopScroller,
                                    Stage::Present};

}  // namespace

bool SetUpDemo(std::string* error) {
  auto owned = std::make_unique<LookupOutput>();
  output = owned.get();
  // Installed before InitDisplay, so that the set-up already finds this output.
  video::SetOutputForTesting(std::move(owned));
  ErrorPending = 0;
  if (!InitDisplay(GetModuleHandleA(nullptr), SW_SHOWDEFAULT)) {
    *error = ErrorText;
    return false;
  }
  return true;
}

void TearDownDemo() {
  ReleaseDisplay();
  video::SetOutputForTesting(nullptr);
  output = nullptr;
}

void DemoFrame(int64_t* stage_ns) {
  if (!stage_ns) {
    RenderFrame();
    Flip();
    return;
  }
  for (Stage stage : kDrawingStages) {
    const int64_t start = Now();
    RunStage(stage);
    stage_ns[static_cast<int>(stage)] += Now() - start;
  }
  // The lookup runs inside the flip, so its time is taken out again: a flip of 900 ns with 700 in
  // the lookup adds 200 to Flip and 700 to Lookup.
  int64_t lookup = 0;
  output->lookup_ns = &lookup;
  const int64_t start = Now();
  Flip();
  const int64_t flip = Now() - start;
  // Must be cleared, since it points at a local of this call.
  output->lookup_ns = nullptr;
  stage_ns[static_cast<int>(Stage::Flip)] += flip - lookup;
  stage_ns[static_cast<int>(Stage::Lookup)] += lookup;
}

bool RecordDemoFrame(FrameOps* ops, std::string* error) {
  std::vector<testing_support::SurfaceCall> log;
  std::vector<std::unique_ptr<testing_support::RecordingSurface>> recorders;
  LPDIRECTDRAWSURFACE real[std::size(kRecorded)];
  WholeRects whole;
  // Sizes are read while the variables still hold the real surfaces.
  for (int i = 0; i < kSurfaceCount; ++i) {
    const ddraw::PixelView view = DemoPixels(static_cast<SurfaceId>(i));
    whole[i] = RECT{0, 0, view.width, view.height};
  }
  for (size_t i = 0; i < std::size(kRecorded); ++i) {
    // The variables get unowned pointers to recorders that die with this call, so the real ones
    // must be back in place before any return.
    real[i] = *kRecorded[i].variable;
    recorders.push_back(std::make_unique<testing_support::RecordingSurface>(kRecorded[i].name, real[i], &log));
    *kRecorded[i].variable = recorders.back().get();
  }
  ops->clear();
  error->clear();
  for (Stage stage : kDrawingStages) {
    const size_t first = log.size();
    RunStage(stage);
    // After the first error the translation stops, but the remaining stages still draw, so the
    // frame is completed.
    for (size_t i = first; i < log.size() && error->empty(); ++i) {
      // A refused call (the grid's last copy, once its rectangles are empty) draws
      // nothing: the peers leave it out.
      if (FAILED(log[i].result)) continue;
      Op op;
      if (ToOp(log[i], stage, whole, &op)) {
        ops->push_back(op);
      } else {
        *error = std::string("a call on ") + log[i].surface + " from " + (log[i].source.empty() ? "-" : log[i].source) +
                 " in stage " + StageName(stage) + " that the peers cannot repeat";
      }
    }
  }
  for (size_t i = 0; i < std::size(kRecorded); ++i) *kRecorded[i].variable = real[i];
  Flip();
  return error->empty();
}

namespace {

LPDIRECTDRAWSURFACE DemoSurface(SurfaceId surface) {
  if (surface == SurfaceId::Front) return PrimarySurface;
  for (const Recorded& r : kRecorded) {
    if (r.id == surface) return *r.variable;
  }
  return nullptr;
}

}  // namespace

ddraw::PixelView DemoPixels(SurfaceId surface) { return ddraw::Pixels(DemoSurface(surface)); }

int DemoColourKey(SurfaceId surface) {
  DDCOLORKEY key;
  if (FAILED(DemoSurface(surface)->GetColorKey(DDCKEY_SRCBLT, &key))) return -1;
  // A key of 5 to 5 gives 5, a range of 0 to 3 gives -1; 0 is a valid key and differs from none.
  return key.dwColorSpaceLowValue == key.dwColorSpaceHighValue ? static_cast<int>(key.dwColorSpaceLowValue) : -1;
}

const PALETTEENTRY* DemoPalette() { return ddraw::PaletteEntries(PrimarySurface); }

// The same buffer is overwritten by each flip, so a caller that needs an earlier picture must copy
// it.
const uint32_t* DemoPicture() { return output->picture.data(); }

}  // namespace bench
