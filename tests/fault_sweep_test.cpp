// Every call that QUIB_FAULT can fail, made to fail in turn on the real executable:
// each call of each operation during set-up and the first three frames. A failure
// that set-up tests ends the demo with that step's message and status 1; a failed
// flip ends it with its own message and status 1; every other failure is ignored and
// the demo goes on drawing. Never a crash, a hang or a stray message.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fault/fault.h"
#include "support/indexed_png.h"
#include "support/param_name.h"
#include "support/run_quib.h"

namespace {

using quibtest::Lines;
using quibtest::RunQuib;
using quibtest::TempDir;

constexpr int kCountedFrames = 3;
// One frame more than the counted ones, so that even a failure in the last counted
// frame is followed by a frame drawn from scratch.
constexpr int kShownFrames = kCountedFrames + 1;

// The calls each operation makes in set-up and the counted frames, as the executable
// reports them under QUIB_FAULT_CALLS.
std::map<std::string, uint64_t> CountCalls() {
  const auto run =
      RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=" + std::to_string(kCountedFrames), "QUIB_FAULT_CALLS=1"});
  std::map<std::string, uint64_t> calls;
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  const std::string prefix = "quib: calls made: ";
  for (const std::string& line : Lines(run.standard_error)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream items(line.substr(prefix.size()));
    std::string item;
    while (items >> item) {
      const size_t equals = item.find('=');
      calls[item.substr(0, equals)] = std::stoull(item.substr(equals + 1));
    }
  }
  EXPECT_EQ(calls.size(), static_cast<size_t>(FaultOp::Count)) << run.standard_error;
  return calls;
}

struct Captured {
  int exit_code = -1;
  bool timed_out = false;
  int signal = 0;
  std::vector<std::string> lines;              // standard error
  std::vector<quibtest::IndexedImage> frames;  // frame 1 first; stops at the first missing
};

Captured RunWithFault(const std::string& fault) {
  TempDir dir;
  std::vector<std::string> environment = {"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=" + std::to_string(kShownFrames),
                                          "QUIB_CAPTURE=" + dir.path()};
  if (!fault.empty()) environment.push_back("QUIB_FAULT=" + fault);
  const auto run = RunQuib(environment, 30);
  Captured c;
  c.exit_code = run.exit_code;
  c.timed_out = run.timed_out;
  c.signal = run.signal;
  c.lines = Lines(run.standard_error);
  for (int frame = 1; frame <= kShownFrames; ++frame) {
    quibtest::IndexedImage image;
    std::string error;
    if (!quibtest::ReadIndexedPng(dir.Frame(frame), &image, &error)) break;
    c.frames.push_back(std::move(image));
  }
  return c;
}

// What a failed call must lead to.
enum class Outcome {
  EndsSetUp,    // the lines below, status 1, no frame shown
  EndsLoop,     // a failed flip: its message, status 1, the frames before it shown
  Recovers,     // goes on; the last frame equals the unfaulted one outside the strips
  SameIndices,  // goes on; every frame's indices as unfaulted, the palette the ramp
  GoesOn,       // goes on; what it shows differs for the rest of the run
};

struct Expectation {
  Outcome outcome;
  std::vector<std::string> lines;  // standard error after the video line
};

// The calls whose failure set-up notices, or that a loader reports, by operation and
// call number, in the order set-up makes them. Every other call of Blt and BltFast
// fills or copies for a frame, or fills a surface at set-up, and is ignored.
Expectation Expect(const std::string& op, uint64_t n) {
  const auto ends = [](std::vector<std::string> lines) { return Expectation{Outcome::EndsSetUp, std::move(lines)}; };
  const std::string load_failed = "Error Handler: Couldn't load offscreen three.";
  if (op == "DirectDrawCreate") return ends({"Error Handler: Couldn't create DirectDraw object."});
  if (op == "SetCooperativeLevel") return ends({"Error Handler: Couldn't set cooperative level."});
  if (op == "SetDisplayMode") return ends({"Error Handler: Couldn't set display mode."});
  if (op == "GetCaps") return ends({"Error Handler: Couldn't get video card capabilities. Error = 0x80004005"});
  if (op == "CreateSurface") {
    static const char* const kSurfaces[] = {"sprite surface",
                                            "font surface",
                                            "offscreen video buffer",
                                            "offscreen scroll surface 1",
                                            "offscreen scroll surface 2",
                                            "offscreen pattern",
                                            "primary surface"};
    const char* surface = n <= std::size(kSurfaces) ? kSurfaces[n - 1] : "a surface set-up never makes";
    return ends({std::string("Error Handler: Couldn't create ") + surface + ". Error = 0x80004005"});
  }
  if (op == "GetAttachedSurface") return ends({"Error Handler: Couldn't find the back buffer. Error = 0x80004005"});
  if (op == "CreatePalette") return ends({"Error Handler: Couldn't load palette."});
  if (op == "SetPalette") return ends({"Quib Is Best: Set palette failed", "Error Handler: Couldn't load palette."});
  if (op == "FindResourceA") return {Outcome::SameIndices, {}};
  if (op == "LockResource") return {Outcome::SameIndices, {"lock resource failed"}};
  if (op == "LoadImageA") return ends({"handle is null", load_failed});
  if (op == "CreateCompatibleDC") return {Outcome::GoesOn, {"createcompatible dc failed"}};
  if (op == "GetDC") {
    // The dash pattern's context first, then those of the two bitmap copies.
    if (n == 1) return {Outcome::GoesOn, {}};
    return ends({"ddcopybitmap failed", load_failed});
  }
  if (op == "Flip") return {Outcome::EndsLoop, {"Error Handler: Unable to flip video buffers"}};
  return {Outcome::Recovers, {}};
}

// Rows that the scroll strips cover (8-38 and 440-470): they remember every step, so
// a failed step of a scroller shows there for many frames.
bool StripRow(int y) { return (y >= 8 && y <= 38) || (y >= 440 && y <= 470); }

int DifferingPixelsOutsideStrips(const quibtest::IndexedImage& a, const quibtest::IndexedImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height; ++y) {
    if (StripRow(y)) continue;
    for (int x = 0; x < a.width; ++x) differing += a.at(x, y) != b.at(x, y);
  }
  return differing;
}

class FaultSweep : public testing::TestWithParam<FaultOp> {
 protected:
  static void SetUpTestSuite() {
    calls_ = new std::map<std::string, uint64_t>(CountCalls());
    clean_ = new Captured(RunWithFault(""));
  }
  static void TearDownTestSuite() {
    delete calls_;
    delete clean_;
  }
  static std::map<std::string, uint64_t>* calls_;
  static Captured* clean_;
};

std::map<std::string, uint64_t>* FaultSweep::calls_ = nullptr;
Captured* FaultSweep::clean_ = nullptr;

TEST_P(FaultSweep, EveryCallFailsAsSetUpAndTheLoopSay) {
  const std::string op = fault::OpName(GetParam());
  ASSERT_EQ(clean_->exit_code, 0);
  ASSERT_EQ(clean_->frames.size(), static_cast<size_t>(kShownFrames));
  const uint64_t calls = (*calls_)[op];
  std::printf("%s: %llu calls swept\n", op.c_str(), static_cast<unsigned long long>(calls));

  for (uint64_t n = 1; n <= calls; ++n) {
    const std::string fault = op + "@" + std::to_string(n);
    SCOPED_TRACE(fault);
    const Captured run = RunWithFault(fault);
    const Expectation want = Expect(op, n);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.signal, 0);
    EXPECT_EQ(run.lines, want.lines);

    switch (want.outcome) {
      case Outcome::EndsSetUp:
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(run.frames.empty());
        break;
      case Outcome::EndsLoop:
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.frames.size(), n - 1) << "the failed flip shows nothing";
        break;
      case Outcome::Recovers:
        EXPECT_EQ(run.exit_code, 0);
        ASSERT_EQ(run.frames.size(), static_cast<size_t>(kShownFrames));
        EXPECT_EQ(DifferingPixelsOutsideStrips(run.frames.back(), clean_->frames.back()), 0);
        break;
      case Outcome::SameIndices:
        EXPECT_EQ(run.exit_code, 0);
        ASSERT_EQ(run.frames.size(), static_cast<size_t>(kShownFrames));
        for (size_t f = 0; f < run.frames.size(); ++f) {
          EXPECT_EQ(run.frames[f].pixels, clean_->frames[f].pixels) << "frame " << f + 1;
          // The default ramp's index 33 in place of the logo's magenta.
          ASSERT_EQ(run.frames[f].palette.size(), 256u);
          const PALETTEENTRY e = run.frames[f].palette[33];
          EXPECT_EQ((std::vector<int>{e.peRed, e.peGreen, e.peBlue}), (std::vector<int>{36, 0, 85}));
        }
        break;
      case Outcome::GoesOn:
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.frames.size(), static_cast<size_t>(kShownFrames));
        break;
    }
    if (HasFailure()) return;  // one failing call is enough to read
  }
}

std::vector<FaultOp> EveryOperation() {
  std::vector<FaultOp> ops;
  ops.reserve(static_cast<size_t>(FaultOp::Count));
  for (int i = 0; i < static_cast<int>(FaultOp::Count); ++i) ops.push_back(static_cast<FaultOp>(i));
  return ops;
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, FaultSweep, testing::ValuesIn(EveryOperation()),
                         [](const testing::TestParamInfo<FaultOp>& p) {
                           return quibtest::ParamName(p.index, fault::OpName(p.param));
                         });

// The counts the sweep relies on are the calls that set-up and three frames make: one
// of each set-up step, seven surfaces, the three device contexts of the pattern and
// the two bitmap copies, two bitmaps, one palette resource, no file; per frame one
// flip and four fast blits (sprite, two strips, the finished frame); per frame the grid
// makes one fill and at most 11 copies, each scroller two copies, and set-up four fills.
TEST(FaultSweepCounts, AreTheCallsOfSetUpAndThreeFrames) {
  const auto calls = CountCalls();
  const std::map<std::string, uint64_t> fixed = {{"DirectDrawCreate", 1},
                                                 {"SetCooperativeLevel", 1},
                                                 {"SetDisplayMode", 1},
                                                 {"GetCaps", 1},
                                                 {"CreateSurface", 7},
                                                 {"GetAttachedSurface", 1},
                                                 {"CreatePalette", 1},
                                                 {"SetPalette", 1},
                                                 {"Flip", 3},
                                                 {"BltFast", 12},
                                                 {"GetDC", 3},
                                                 {"LoadImageA", 2},
                                                 {"FindResourceA", 1},
                                                 {"LockResource", 1},
                                                 {"CreateCompatibleDC", 2},
                                                 {"_lopen", 0}};
  for (const auto& [op, count] : fixed) EXPECT_EQ(calls.at(op), count) << op;
  EXPECT_GE(calls.at("Blt"), 4u + 3 * (1 + 2 * 2));
  EXPECT_LE(calls.at("Blt"), 4u + 3 * (12 + 2 * 2));
  uint64_t total = 0;
  for (const auto& entry : calls) total += entry.second;
  std::printf("(operation, call) pairs to sweep: %llu\n", static_cast<unsigned long long>(total));
}

}  // namespace
