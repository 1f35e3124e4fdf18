// Where the keys' files go: the setting's folder, else the desktop folder's quib (the
// desktop folder made too when it is missing, as desktop programs do), then the
// current folder; what is made takes the user's umask, and is said.
#include "kernel/key_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_quib.h"

namespace kernel {
namespace {

namespace fs = std::filesystem;

TEST(KeyFolders, TheSettingsFolderElseTheDesktopsQuibThenTheCurrentFolder) {
  EXPECT_EQ(KeyFolders("", "/home/ann/Bilder"),
            (std::vector<KeyFolder>{{"/home/ann/Bilder/quib", "/home/ann/Bilder"}, {".", ""}}));
  EXPECT_EQ(KeyFolders("shots", "/home/ann/Bilder"), (std::vector<KeyFolder>{{"shots", ""}, {".", ""}}));
  EXPECT_EQ(KeyFolders("", ""), (std::vector<KeyFolder>{{".", ""}}));
}

// Mode bits of a folder, without the type.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The umask for one test, given back after it.
class KeyFolderMade : public testing::Test {
 protected:
  void SetUp() override { old_ = umask(027); }
  void TearDown() override { umask(old_); }
  quibtest::TempDir dir_;

 private:
  mode_t old_ = 0;
};

TEST_F(KeyFolderMade, AMissingDesktopFolderIsMadeWithItsQuibAndSaid) {
  const std::string pictures = dir_.path() + "/Pictures";
  std::string made, why_not;
  ASSERT_TRUE(MakeKeyFolder({pictures + "/quib", pictures}, &made, &why_not)) << why_not;
  EXPECT_EQ(made, pictures);
  EXPECT_EQ(ModeOf(pictures), 0750u);
  EXPECT_EQ(ModeOf(pictures + "/quib"), 0750u);
  // The next time everything is there: nothing made, nothing said.
  ASSERT_TRUE(MakeKeyFolder({pictures + "/quib", pictures}, &made, &why_not)) << why_not;
  EXPECT_EQ(made, "");
}

TEST_F(KeyFolderMade, OnlyTheQuibFolderWhenTheDesktopFolderIsThere) {
  const std::string videos = dir_.path() + "/Videos";
  fs::create_directory(videos);
  std::string made, why_not;
  ASSERT_TRUE(MakeKeyFolder({videos + "/quib", videos}, &made, &why_not)) << why_not;
  EXPECT_EQ(made, videos + "/quib");
}

// Never the desktop folder's parent, nor a named folder's: a missing one is the user's.
TEST_F(KeyFolderMade, NoParentIsMade) {
  const std::string gone = dir_.path() + "/gone";
  const struct {
    KeyFolder folder;
    std::string says;
  } cases[] = {
      {{gone + "/Pictures/quib", gone + "/Pictures"}, "the folder " + gone + " does not exist"},
      {{gone + "/shots", ""}, "the folder " + gone + " does not exist"},
  };
  for (const auto& c : cases) {
    std::string made, why_not;
    EXPECT_FALSE(MakeKeyFolder(c.folder, &made, &why_not)) << c.folder.path;
    EXPECT_EQ(why_not, c.says);
    EXPECT_EQ(made, "");
    EXPECT_FALSE(fs::exists(gone));
  }
}

TEST_F(KeyFolderMade, AFileInTheWayIsSaid) {
  const std::string pictures = dir_.path() + "/Pictures";
  { std::ofstream(pictures) << "not a folder"; }
  std::string made, why_not;
  EXPECT_FALSE(MakeKeyFolder({pictures + "/quib", pictures}, &made, &why_not));
  EXPECT_EQ(why_not, "Not a directory");
}

}  // namespace
}  // namespace kernel
