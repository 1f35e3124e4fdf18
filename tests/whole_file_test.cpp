// A file appears under its name only when whole, and no run's leftovers block
// another's; capture's names sort in frame order past 999,999.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "support/run_quib.h"
#include "video/files/capture.h"
#include "video/files/whole_file.h"

namespace {

namespace fs = std::filesystem;
using quibtest::TempDir;

// Directory order is unspecified, so the names are sorted and lists can be compared with ==.
// Hidden names are listed too; only "." and ".." are skipped, which is how a leftover beginning
// with a dot shows up in a count.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A path that can't be opened reads as an empty string, so comparing with non-empty text also
// checks that the file is there.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh directory with a descriptor on it, which Begin takes in place of a path. O_PATH gives a
// descriptor that can locate names but can't read or write.
class Folder {
 public:
  Folder() : fd_(open(dir_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() { close(fd_); }
  int fd() const { return fd_; }
  const std::string& path() const { return dir_.path(); }

 private:
  // Must stay above fd_: members are initialised in declaration order, and fd_ is opened from this
  // one's path. In reverse, the descriptor is closed before the directory object goes.
  TempDir dir_;
  int fd_;
};

// A short write counts as failure. The size is cast to signed so that write's -1 compares as -1
// and not as a huge unsigned number.
bool WriteAll(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(WholeFile, ShowsNoNameUntilCommittedThenOnlyItsOwn) {
  Folder folder;
  video::WholeFile file;
  std::string error;
  ASSERT_TRUE(file.Begin(folder.fd(), "000001.png", &error)) << error;
  ASSERT_TRUE(WriteAll(file.fd(), "first half, "));
  // Unnamed while it is written, where the file system has unnamed files (tmpfs,
  // ext4, btrfs, xfs all do); else one hidden name.
  const auto during = NamesIn(folder.path());
  // The message may index during[0]: it is evaluated only when the check fails, and an empty list
  // passes.
  EXPECT_TRUE(during.empty() || (during.size() == 1 && during[0].starts_with(".000001.png.")))
      << during.size() << " names, the first " << during[0];
  ASSERT_TRUE(WriteAll(file.fd(), "second half"));
  ASSERT_TRUE(file.Commit(&error)) << error;
  // Comparing the whole list also proves that no hidden name outlives Commit.
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"000001.png"});
  EXPECT_EQ(Contents(folder.path() + "/000001.png"), "first half, second half");
}

TEST(WholeFile, ReplacesAFileOfItsOwnWhole) {
  Folder folder;
  // The temporary stream is destroyed at the end of the statement, so the old text is flushed and
  // closed before Begin looks at the name.
  std::ofstream(folder.path() + "/shot.png") << "the old picture";
  video::WholeFile file;
  std::string error;
  ASSERT_TRUE(file.Begin(folder.fd(), "shot.png", &error)) << error;
  ASSERT_TRUE(WriteAll(file.fd(), "the new one"));
  // The new bytes are already written here, yet a reader of the name still gets the old text; only
  // Commit swaps them.
  EXPECT_EQ(Contents(folder.path() + "/shot.png"), "the old picture");
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(Contents(folder.path() + "/shot.png"), "the new one");
  EXPECT_EQ(NamesIn(folder.path()).size(), 1u);
}

TEST(WholeFile, OneNeverCommittedLeavesNothing) {
  Folder folder;
  {
    // The inner scope ends the file's life before the folder is listed, so its destructor has to
    // do the cleaning up.
    video::WholeFile file;
    std::string error;
    ASSERT_TRUE(file.Begin(folder.fd(), "000002.png", &error)) << error;
    ASSERT_TRUE(WriteAll(file.fd(), "torn"));
  }
  EXPECT_TRUE(NamesIn(folder.path()).empty());
}

// Whatever a killed run of the old naming left (its process id repeats in every PID
// namespace) is no reason to stop: a link, a folder, a file of that name.
TEST(WholeFile, StaleHiddenNamesOfAnyKindBlockNothing) {
  Folder folder;
  std::vector<int> pids = {getpid()};
  for (int pid = 1; pid < 64; ++pid) pids.push_back(pid);
  for (const int pid : pids) {
    const std::string stale = folder.path() + "/.000003.png." + std::to_string(pid) + ".part";
    // The remainder picks the kind: 3 makes a folder, 4 a link to nowhere, 5 a plain file.
    if (pid % 3 == 0) {
      ASSERT_EQ(mkdir(stale.c_str(), 0755), 0);
    } else if (pid % 3 == 1) {
      ASSERT_EQ(symlink("/nonexistent", stale.c_str()), 0);
    } else {
      std::ofstream(stale) << "half a frame";
    }
  }
  video::WholeFile file;
  std::string error;
  ASSERT_TRUE(file.Begin(folder.fd(), "000003.png", &error)) << error;
  ASSERT_TRUE(WriteAll(file.fd(), "whole"));
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(Contents(folder.path() + "/000003.png"), "whole");
  // The stale names stay as they were: this process's id and 1 to 63 make 64, and 000003.png is
  // the 65th.
  EXPECT_EQ(NamesIn(folder.path()).size(), 65u);
}

TEST(WholeFile, RefusesWhatIsPlantedAtItsName) {
  Folder folder;
  // The link's target doesn't exist, so a check that followed the link would take the name for
  // free. The link itself has to be noticed.
  ASSERT_EQ(symlink("elsewhere", (folder.path() + "/000004.png").c_str()), 0);
  video::WholeFile file;
  std::string error;
  EXPECT_FALSE(file.Begin(folder.fd(), "000004.png", &error));
  EXPECT_EQ(error, "not a file of its own");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"000004.png"});
}

// A name quib chose is never taken from what holds it, even when something came to
// hold it after the file was begun: another run's shot of the same second, say.
TEST(WholeFile, NextFreeLeavesWhatCameToHoldTheNameAndSaysTheNameTaken) {
  Folder folder;
  video::WholeFile file;
  std::string error;
  ASSERT_TRUE(file.Begin(folder.fd(), "shot.png", &error, video::WholeFile::Taken::NextFree)) << error;
  ASSERT_TRUE(WriteAll(file.fd(), "mine"));
  // Both names are taken after Begin, when shot.png was still free, so the free name has to be
  // found at Commit. It tries shot.png, then shot_2.png, and gets shot_3.png.
  std::ofstream(folder.path() + "/shot.png") << "another run's";
  std::ofstream(folder.path() + "/shot_2.png") << "a third run's";
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(file.name(), "shot_3.png");
  EXPECT_EQ(Contents(folder.path() + "/shot.png"), "another run's");
  EXPECT_EQ(Contents(folder.path() + "/shot_2.png"), "a third run's");
  EXPECT_EQ(Contents(folder.path() + "/shot_3.png"), "mine");
}

// Many processes committing one name at once: each file under a name of its own,
// each told the name it got.
TEST(WholeFile, CommitsAtOnceFromManyProcessesNeverShareAName) {
  Folder folder;
  constexpr int kRuns = 24;
  int pipes[kRuns][2];
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    // Made before the fork so that both processes hold it; the child reports its name through the
    // write end.
    ASSERT_EQ(pipe(pipes[i]), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      video::WholeFile file;
      std::string error;
      const std::string mine = "run " + std::to_string(i);
      const bool done = file.Begin(folder.fd(), "shot.png", &error, video::WholeFile::Taken::NextFree) &&
                        WriteAll(file.fd(), mine) && file.Commit(&error);
      // A failure travels the same way as a name. No file is called "failed: ...", so the parent's
      // content check reads nothing, fails and prints the reason.
      const std::string said = done ? file.name() : "failed: " + error;
      // _exit leaves without running destructors or exit handlers, so the shared folder and the
      // test framework are wound up by the parent alone.
      _exit(WriteAll(pipes[i][1], said) ? 0 : 1);
    }
    // With the parent's copy closed, a child that dies silently gives end of file instead of a
    // read that never returns. Closing before the next fork also keeps later children from
    // inheriting this end.
    close(pipes[i][1]);
    children.push_back(child);
  }
  std::vector<std::string> said;
  for (int i = 0; i < kRuns; ++i) {
    char buffer[256];
    // One read is enough, since the child sends its text in a single short write. The buffer gets
    // no terminator, so the string is built from the count.
    const ssize_t n = read(pipes[i][0], buffer, sizeof buffer);
    close(pipes[i][0]);
    said.emplace_back(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_EQ(Contents(folder.path() + "/" + said.back()), "run " + std::to_string(i)) << said.back();
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  std::sort(said.begin(), said.end());
  // unique finds only neighbouring duplicates, hence the sort before it; it returns the end when
  // nothing was repeated.
  EXPECT_EQ(std::unique(said.begin(), said.end()), said.end()) << "two runs were told one name";
  // Exactly 24 entries: one file for each run and no hidden name left by any of them.
  EXPECT_EQ(NamesIn(folder.path()).size(), static_cast<size_t>(kRuns));
}

// The number goes before the last dot, or at the end when there is no extension. A leading dot
// starts no extension, so .hidden becomes .hidden_3 and not _3.hidden.
TEST(NumberedName, TheFirstIsTheNameThenANumberBeforeTheExtension) {
  EXPECT_EQ(video::NumberedName("quib-frame-000150.gif", 1), "quib-frame-000150.gif");
  EXPECT_EQ(video::NumberedName("quib-frame-000150.gif", 2), "quib-frame-000150_2.gif");
  EXPECT_EQ(video::NumberedName("clip", 12), "clip_12");
  EXPECT_EQ(video::NumberedName(".hidden", 3), ".hidden_3");
}

// Seven digits take a, eight take b, and so on. The largest 64-bit number has 20 digits, 13 more
// than seven, which gives n, so the alphabet can't run out.
TEST(CaptureName, SixDigitsThenALetterForEachDigitMore) {
  const struct {
    uint64_t frame;
    const char* name;
  } cases[] = {
      {1, "000001.png"},           {999999, "999999.png"},
      {1000000, "a1000000.png"},   {9999999, "a9999999.png"},
      {10000000, "b10000000.png"}, {std::numeric_limits<uint64_t>::max(), "n18446744073709551615.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(video::CaptureName(c.frame), c.name) << c.frame;
}

// Digits sort before lower-case letters in ASCII, so 999999.png comes before a1000000.png, and
// each longer width has a later letter. The frames tried lie around the powers of ten, where the
// width changes.
TEST(CaptureName, NamesSortInFrameOrderAcrossEveryWidth) {
  std::vector<uint64_t> frames;
  for (uint64_t width = 1; width <= 10000000000000000000ull; width *= 10) {
    frames.push_back(width - 1);
    frames.push_back(width);
    frames.push_back(width + 1);
  }
  frames.push_back(std::numeric_limits<uint64_t>::max());
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  // The list is sorted and free of duplicates, and the first round added 1 - 1 = 0, so the first
  // element is exactly frame 0.
  frames.erase(frames.begin());  // frame 0 is never shown
  std::vector<std::string> names;
  names.reserve(frames.size());
  for (uint64_t frame : frames) names.push_back(video::CaptureName(frame));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace
