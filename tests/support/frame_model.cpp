/*
 * Builds the expected picture of a frame from the grid, sprite and scroller models, noting which
 * layer each pixel came from, and checks captured frames against it. Frame paints from back to
 * front, so a later layer replaces both the pixel and the label of an earlier one.
 * CaptureAndCompare runs the program once for all the requested frames, then reads each PNG and
 * passes it to Compare with its model.
 */
#include "support/frame_model.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/grid_model.h"
#include "support/indexed_png.h"
#include "support/run_quib.h"
#include "support/scroller_model.h"
#include "support/sprite_model.h"

namespace frame_model {

bool LoadArtwork(Artwork* artwork) {
  return testing_support::ReadIndexedBitmap("res/glyphs.bmp", &artwork->glyphs) &&
         testing_support::ReadIndexedBitmap("res/logo.bmp", &artwork->logo) && artwork->glyphs.width == 320 &&
         artwork->glyphs.height == 200 && artwork->logo.width == sprite_model::LogoWidth &&
         artwork->logo.height == sprite_model::LogoHeight;
}

namespace {

constexpr uint8_t Key = 33;

// A strip's rows 0 to 30 over columns 0 to 638, keyed, with its top row at screen_row.
void LayStrip(const Artwork& artwork, const std::string& text, uint64_t steps, int screen_row, Layer layer,
              Picture* picture) {
  for (int x = 0; x < 639; ++x) {
    const scroller_model::StripColumn column = scroller_model::ColumnAfter(text, static_cast<int64_t>(steps), x);
    if (column.fed_at_step == 0) continue;  // still the set-up's key fill
    for (int y = 0; y < 31; ++y) {
      // Glyphs sit in 32-pixel cells: cell column 2, row 1 with glyph_column 5 and y 3 reads the
      // artwork at (69, 35).
      const uint8_t glyph = artwork.glyphs.at(32 * column.cell.column + column.glyph_column, 32 * column.cell.row + y);
      // A key pixel is transparent, so the layer below keeps its pixel and its label.
      if (glyph == Key) continue;
      const size_t at = static_cast<size_t>(screen_row + y) * 640 + x;
      picture->pixels[at] = glyph;
      picture->layers[at] = layer;
    }
  }
}

}  // namespace

Picture Frame(const Artwork& artwork, uint64_t frame) {
  Picture picture;
  picture.pixels = grid_model::Picture(grid_model::HeightOfFrame(frame));
  picture.layers.assign(picture.pixels.size(), Layer::Grid);

  const sprite_model::PathPoint point = sprite_model::Entry(sprite_model::DrawnEntry(static_cast<int64_t>(frame)));
  // Over a background of nothing but the key, what differs from the key is the logo.
  const auto nothing = [](int32_t, int32_t) { return Key; };
  const auto logo = [&artwork](int32_t x, int32_t y) { return artwork.logo.at(x, y); };
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t pixel = sprite_model::ScreenAfterDraw(nothing, logo, point.x, point.y, x, y);
      if (pixel == Key) continue;
      const size_t at = static_cast<size_t>(y) * 640 + x;
      picture.pixels[at] = pixel;
      picture.layers[at] = Layer::Logo;
    }
  }

  // The frame number doubles as the count of scroll steps. The strips cover rows 440 to 470 and 8
  // to 38, so they never overlap each other.
  LayStrip(artwork, scroller_model::BottomText, frame, 440, Layer::BottomStrip, &picture);
  LayStrip(artwork, scroller_model::TopText, frame, 8, Layer::TopStrip, &picture);
  return picture;
}

Differences Compare(const Picture& want, const uint8_t* got, std::string* report) {
  // Indexed by the numeric value of Layer, as by_layer is, so the names must stay in the order of
  // that enum.
  static const char* const names[] = {"grid", "logo", "bottom strip", "top strip"};
  Differences differences;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t pixel = got[static_cast<size_t>(y) * 640 + x];
      if (pixel == want.at(x, y)) continue;
      const int layer = static_cast<int>(want.layer(x, y));
      ++differences.by_layer[layer];
      // Every difference is counted, but only the first eight are described. The text is appended
      // to *report, which is not cleared first.
      if (++differences.total <= 8) {
        std::ostringstream line;
        line << "(" << x << ", " << y << ") holds " << int(pixel) << ", the " << names[layer] << " has "
             << int(want.at(x, y)) << "\n";
        *report += line.str();
      }
    }
  }
  return differences;
}

// A frame whose picture has the wrong size is left out of the result, so the result can be shorter
// than frames; match entries by their frame field, not by position. A frame that merely differs
// from the model is still returned.
std::vector<Captured> CaptureAndCompare(const Artwork& artwork, const std::vector<uint64_t>& frames) {
  std::vector<Captured> captured;
  // Without this, frames.back() below would be called on an empty vector.
  if (frames.empty()) return captured;
  std::string selected;
  for (uint64_t frame : frames) {
    if (!selected.empty()) selected += ',';
    selected += std::to_string(frame);
  }
  quibtest::TempDir folder;
  // The last entry decides when the run is told to escape, which is why the list must rise: with
  // {1, 199, 5} that would be after 5, before frame 199.
  const quibtest::RunResult run =
      quibtest::RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=" + std::to_string(frames.back()),
                         "QUIB_CAPTURE=" + folder.path(), "QUIB_CAPTURE_FRAMES=" + selected});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  for (uint64_t frame : frames) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    quibtest::IndexedImage image;
    std::string error;
    EXPECT_TRUE(quibtest::ReadIndexedPng(folder.Frame(frame), &image, &error)) << error;
    // Compare reads 640 x 480 bytes without knowing the buffer's length, so other sizes must stop
    // here. That includes the 0x0 image left when the PNG can't be opened.
    if (image.width != 640 || image.height != 480) {
      ADD_FAILURE() << "a " << image.width << "x" << image.height << " frame";
      continue;
    }
    Captured one = {frame, Frame(artwork, frame), std::move(image.pixels)};
    std::string report;
    EXPECT_EQ(Compare(one.want, one.got.data(), &report).total, 0) << report;
    captured.push_back(std::move(one));
  }
  return captured;
}

}  // namespace frame_model
