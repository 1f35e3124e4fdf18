// The screenshot key's files: which folder they go to, their names, and that what is
// written is the frame with its palette, index for index.
#include "video/files/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/indexed_png.h"
#include "support/run_quib.h"

namespace video {
namespace {

namespace fs = std::filesystem;

// Folders named by a setting (none of the desktop's): each made, its last part only.
std::vector<kernel::KeyFolder> Named(const std::vector<std::string>& paths) {
  std::vector<kernel::KeyFolder> folders;
  folders.reserve(paths.size());
  for (const std::string& path : paths) folders.push_back({path, ""});
  return folders;
}

TEST(ScreenshotName, NamesTheDateAndTheFrame) {
  std::tm when{};
  when.tm_year = 2027 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 31;
  when.tm_hour = 23;
  when.tm_min = 5;
  when.tm_sec = 9;
  EXPECT_EQ(ScreenshotName(when, 123), "quib-2027-01-31-230509-frame-000123.png");
  EXPECT_EQ(ScreenshotName(when, 12345678), "quib-2027-01-31-230509-frame-12345678.png");
}

// An 8x3 frame whose every pixel has its own index, through a palette of its own.
class SmallFrame {
 public:
  SmallFrame() {
    for (int i = 0; i < 256; ++i) {
      palette_[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    }
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<uint8_t>(i * 11 + 3);
  }
  // A pitch wider than the row: only the row's pixels are written.
  Frame frame() const { return Frame{pixels_.data(), 8, 3, 10, palette_, 1}; }

  void ExpectWrittenTo(const std::string& path) const {
    quibtest::IndexedImage image;
    std::string error;
    ASSERT_TRUE(quibtest::ReadIndexedPng(path, &image, &error)) << path << ": " << error;
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(image.at(x, y), pixels_[static_cast<size_t>(y * 10 + x)]) << x << "," << y;
    }
    ASSERT_EQ(image.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(image.palette[i].peRed, palette_[i].peRed) << i;
      EXPECT_EQ(image.palette[i].peGreen, palette_[i].peGreen) << i;
      EXPECT_EQ(image.palette[i].peBlue, palette_[i].peBlue) << i;
    }
  }

 private:
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(30);
  PALETTEENTRY palette_[256];
};

TEST(WriteScreenshot, MakesTheQuibFolderAndWritesTheFrameWithItsPalette) {
  quibtest::TempDir dir;
  const SmallFrame small;
  std::string error, made;
  const std::string folder = dir.path() + "/quib";
  EXPECT_EQ(WriteScreenshot(Named({folder, "."}), "shot.png", small.frame(), &error, &made), folder + "/shot.png")
      << error;
  EXPECT_EQ(made, folder);
  small.ExpectWrittenTo(folder + "/shot.png");
  // Only the picture: the temporary name is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(WriteScreenshot, GoesOnToTheNextFolderWhenOneCantBeHad) {
  quibtest::TempDir dir;
  const SmallFrame small;
  std::ofstream(dir.path() + "/a-file") << "x";
  fs::create_directory(dir.path() + "/read-only");
  chmod((dir.path() + "/read-only").c_str(), 0555);
  const std::string fallback = dir.path() + "/fallback";
  fs::create_directory(fallback);
  const std::vector<kernel::KeyFolder> folders = Named({
      dir.path() + "/missing/quib",  // its parent is not made
      dir.path() + "/a-file/quib",
      dir.path() + "/read-only",  // root may still write here; then it is taken
      fallback,
  });
  std::string error, made;
  const std::string path = WriteScreenshot(folders, "shot.png", small.frame(), &error, &made);
  EXPECT_EQ(made, "");
  EXPECT_FALSE(fs::exists(dir.path() + "/missing"));
  if (path == dir.path() + "/read-only/shot.png") {
    EXPECT_EQ(geteuid(), 0u) << "a folder without write permission was written into";
  } else {
    EXPECT_EQ(path, fallback + "/shot.png");
    EXPECT_NE(error.find(dir.path() + "/read-only: not writable"), std::string::npos) << error;
  }
  EXPECT_NE(error.find(dir.path() + "/missing/quib: the folder " + dir.path() + "/missing does not exist"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find(dir.path() + "/a-file/quib: Not a directory"), std::string::npos) << error;
  small.ExpectWrittenTo(path);
}

// Fourteen presses in one second while paused: fourteen files, none written over.
TEST(WriteScreenshot, ANameTakenGetsANumber) {
  quibtest::TempDir dir;
  const SmallFrame small;
  std::vector<std::string> paths;
  for (int i = 0; i < 14; ++i) {
    std::string error, made;
    paths.push_back(WriteScreenshot(Named({dir.path()}), "shot.png", small.frame(), &error, &made));
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(paths[0], dir.path() + "/shot.png");
  EXPECT_EQ(paths[1], dir.path() + "/shot_2.png");
  EXPECT_EQ(paths[13], dir.path() + "/shot_14.png");
  EXPECT_EQ(quibtest::FilesIn(dir.path()), 14u);
  for (const std::string& path : paths) small.ExpectWrittenTo(path);
}

TEST(WriteScreenshot, SaysWhyWhenNoFolderWillDo) {
  quibtest::TempDir dir;
  std::string error, made;
  EXPECT_EQ(WriteScreenshot(Named({dir.path() + "/a/quib", dir.path() + "/b/quib"}), "shot.png", SmallFrame().frame(),
                            &error, &made),
            "");
  EXPECT_EQ(error, dir.path() + "/a/quib: the folder " + dir.path() + "/a does not exist; " + dir.path() +
                       "/b/quib: the folder " + dir.path() + "/b does not exist");
}

}  // namespace
}  // namespace video
