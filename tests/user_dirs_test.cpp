// The user's pictures and videos folders: the variable, the desktop's user-dirs.dirs
// in its own format, the home folder's usual name, and nothing without a home.
#include "kernel/user_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/param_name.h"
#include "support/run_quib.h"

namespace kernel {
namespace {

// An empty home stands for no home folder, and an empty folder for no usable line in the text.
struct FileCase {
  const char* what;
  const char* text;
  const char* home;
  const char* folder;  // what XDG_PICTURES_DIR gets
};

// As xdg-user-dirs-update writes the file, and the ways it can be off.
const FileCase kFileCases[] = {
    {"as the desktop writes it",
     "# This file is written by xdg-user-dirs-update\n"
     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
     "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
     "/home/ann", "/home/ann/Bilder"},
    {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/home/ann", "/srv/pictures"},
    {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann", "/home/ann"},
    {"a trailing slash", "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "/home/ann", "/home/ann/Bilder"},
    {"blanks around the equals sign", "  XDG_PICTURES_DIR = \"$HOME/Bilder\"\n", "/home/ann", "/home/ann/Bilder"},
    {"shell escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$1\"\n", "/home/ann", "/home/ann/My \"Pics\" $1"},
    {"no newline at the end", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/ann", "/home/ann/Bilder"},
    {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann",
     "/home/ann/b"},
    {"a line off the format keeps the one before", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"relative\"\n",
     "/home/ann", "/home/ann/a"},
    {"only other folders", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "/home/ann", ""},
    {"a longer name that starts alike", "XDG_PICTURES_DIRS=\"$HOME/x\"\n", "/home/ann", ""},
    {"commented out", "# XDG_PICTURES_DIR=\"$HOME/x\"\n", "/home/ann", ""},
    {"a relative path", "XDG_PICTURES_DIR=\"Bilder\"\n", "/home/ann", ""},
    {"$HOME run on into a name", "XDG_PICTURES_DIR=\"$HOMEx/y\"\n", "/home/ann", ""},
    {"no quotes", "XDG_PICTURES_DIR=$HOME/Bilder\n", "/home/ann", ""},
    {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/home/ann", ""},
    {"relative to a home there is not", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "", ""},
    {"absolute without a home", "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "", "/srv/pictures"},
    {"an empty file", "", "/home/ann", ""},
};

class UserDirFromFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(UserDirFromFileTest, ReadsTheDesktopsFormat) {
  const FileCase& c = GetParam();
  EXPECT_EQ(UserDirFromFile(c.text, "XDG_PICTURES_DIR", c.home), c.folder) << c.what;
}

// GoogleTest accepts letters, digits and underscores in a case's name and needs each one unique,
// so the free text in what goes through ParamName with the index.
INSTANTIATE_TEST_SUITE_P(Lines, UserDirFromFileTest, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& p) {
                           return quibtest::ParamName(p.index, p.param.what);
                         });

// A NUL would cut the path short where it is opened: the line is no folder, and the
// one before it stands.
TEST(UserDirFromFile, ALineWithAControlByteIsIgnoredAndNamed) {
  for (const char byte : {'\0', '\x1b', '\n', '\x7f'}) {
    // Built from a std::string and a single char, so the NUL becomes part of the text; a C string
    // would end at it.
    const std::string text =
        std::string("XDG_PICTURES_DIR=\"$HOME/good\"\nXDG_PICTURES_DIR=\"$HOME/a") + byte + "b\"\n";
    int refused_line = 0;
    const std::string folder = UserDirFromFile(text, "XDG_PICTURES_DIR", "/home/ann", &refused_line);
    EXPECT_EQ(folder, "/home/ann/good") << static_cast<int>(byte);
    EXPECT_EQ(refused_line, byte == '\n' ? 0 : 2) << static_cast<int>(byte);  // a newline ends the line
  }
}

using Environment = std::map<std::string, std::string>;

// The lookup acts like getenv: null for a variable that is not set, an empty string for one set to
// nothing. The pointers lead into the map, which must stay alive and unchanged during the call.
std::string Folder(const UserDir& dir, const Environment& environment) {
  return UserDirPath(dir, [&](const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

// A home folder with or without the desktop's file, and an environment to look in.
class Home {
 public:
  // The file in $HOME/.config, or in another folder under the home folder.
  void WriteUserDirs(const std::string& text, const std::string& config_folder = ".config") {
    std::filesystem::create_directories(dir_.path() + "/" + config_folder);
    // The temporary stream is flushed and closed at the end of the statement, so the text is in
    // the file before a test looks for it.
    std::ofstream(dir_.path() + "/" + config_folder + "/user-dirs.dirs") << text;
  }
  const std::string& path() const { return dir_.path(); }

  // HOME is not added here: a case has to put path() in the environment itself for the file to be
  // found.
  std::string Pictures(const Environment& environment) const { return Folder(kPicturesDir, environment); }

 private:
  quibtest::TempDir dir_;
};

TEST(UserDirPath, TheVariableComesFirst) {
  Home home;
  home.WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // The file names Bilder at the same time, so this answer can come from the variable alone.
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}, {"XDG_PICTURES_DIR", "/srv/pictures"}}), "/srv/pictures");
}

TEST(UserDirPath, AnEmptyOrRelativeVariableIsPassedOver) {
  Home home;
  home.WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  for (const char* value : {"", "Pictures"}) {
    // Both values fall through to the file, not straight to the usual name, which would end the
    // path in Pictures.
    EXPECT_EQ(home.Pictures({{"HOME", home.path()}, {"XDG_PICTURES_DIR", value}}), home.path() + "/Bilder") << value;
  }
}

TEST(UserDirPath, TheDesktopsFileInTheHomeFoldersConfig) {
  Home home;
  home.WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"/srv/videos\"\n");
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}}), home.path() + "/Bilder");
  // One file serves both folders: each UserDir picks its own key, and an absolute value is not
  // joined to the home folder.
  EXPECT_EQ(Folder(kVideosDir, {{"HOME", home.path()}}), "/srv/videos");
}

TEST(UserDirPath, TheDesktopsFileInXdgConfigHome) {
  Home home;
  // The two files give different answers, so the result tells which one was read.
  home.WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/from-dot-config\"\n");
  home.WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/from-config-home\"\n", "elsewhere");
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path() + "/elsewhere"}}),
            home.path() + "/from-config-home");
  // A relative XDG_CONFIG_HOME is passed over, as the base directory rules ask.
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}, {"XDG_CONFIG_HOME", "elsewhere"}}), home.path() + "/from-dot-config");
}

TEST(UserDirPath, TheUsualNameWhenNothingNamesOne) {
  Home home;
  // The fresh home has no Pictures folder, so the name is returned without the folder having to
  // exist.
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}}), home.path() + "/Pictures");
  EXPECT_EQ(Folder(kVideosDir, {{"HOME", home.path()}}), home.path() + "/Videos");
  // A file that names other folders only.
  home.WriteUserDirs("XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}}), home.path() + "/Pictures");
}

TEST(UserDirPath, WhatIsNotAFileIsNotRead) {
  Home home;
  // A folder takes the file's name, so the path exists but holds no text; the result is the same
  // as with no file there.
  std::filesystem::create_directories(home.path() + "/.config/user-dirs.dirs");
  EXPECT_EQ(home.Pictures({{"HOME", home.path()}}), home.path() + "/Pictures");
}

TEST(UserDirPath, NothingWithoutAnAbsoluteHome) {
  EXPECT_EQ(Folder(kPicturesDir, {}), "");
  // A relative HOME counts as none: otherwise the result would be ann/Pictures, which depends on
  // the current folder.
  EXPECT_EQ(Folder(kPicturesDir, {{"HOME", "ann"}}), "");
}

}  // namespace
}  // namespace kernel
