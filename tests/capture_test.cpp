// QUIB_CAPTURE on the real executable: frames land only inside the folder named,
// under their own names; a frame's name holds a complete picture or nothing, however
// the run ends; whatever is planted at such a name is never written through; the
// folder is the one opened at start-up even if its path is swapped afterwards; a
// folder that can't be used is refused before anything starts; a disk that fills up
// or a file-size limit stops capture with one message while the demo goes on, and
// the run then ends with status 1.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "support/frame_model.h"
#include "support/indexed_png.h"
#include "support/param_name.h"
#include "support/run_quib.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;
using quibtest::Lines;
using quibtest::RunQuib;
using quibtest::SmallDisk;
using quibtest::TempDir;

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The frames captured as complete 8-bit pictures of the screen, counted from frame 1
// up to the first one missing.
int ReadableFramesFromOne(const TempDir& dir) {
  int frame = 0;
  while (true) {
    if (!fs::is_regular_file(fs::symlink_status(dir.Frame(frame + 1)))) return frame;  // a planted fifo would block
    quibtest::IndexedImage image;
    std::string error;
    if (!quibtest::ReadIndexedPng(dir.Frame(frame + 1), &image, &error)) return frame;
    if (image.width != 640 || image.height != 480) return frame;
    ++frame;
  }
}

// Checks the folder as a run that may have been killed leaves it: every NNNNNN.png
// is a complete picture equal to the model's frame of that number, and nothing else
// is there but the hidden name of a frame that was being written. The frames seen.
// Only digits, at least at_least of them.
bool AllDigits(std::string_view text, size_t at_least) {
  return text.size() >= at_least && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "NNNNNN.png": the frame number, else 0.
uint64_t FrameNumberOf(std::string_view name) {
  if (!name.ends_with(".png")) return 0;
  name.remove_suffix(4);
  return AllDigits(name, 6) ? std::stoull(std::string(name)) : 0;
}

// ".NNNNNN.png.R.part": a frame being written, R sixteen random hex digits.
bool IsPartName(std::string_view name) {
  if (!name.starts_with(".") || !name.ends_with(".part")) return false;
  name.remove_prefix(1);
  name.remove_suffix(5);
  const size_t png = name.find(".png.");
  if (png == std::string_view::npos || !AllDigits(name.substr(0, png), 6)) return false;
  const std::string_view random = name.substr(png + 5);
  return random.size() == 16 && random.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int ExpectFramesAsModelled(const std::string& dir) {
  frame_model::Artwork artwork;
  EXPECT_TRUE(frame_model::LoadArtwork(&artwork));
  int frames = 0;
  for (const std::string& name : NamesIn(dir)) {
    if (IsPartName(name)) continue;
    const uint64_t number = FrameNumberOf(name);
    if (number == 0) {
      ADD_FAILURE() << "not a frame: " << name;
      continue;
    }
    quibtest::IndexedImage image;
    std::string error;
    if (!quibtest::ReadIndexedPng(dir + "/" + name, &image, &error) || image.width != 640 || image.height != 480) {
      ADD_FAILURE() << name << " is no complete frame: " << error;
      continue;
    }
    std::string report;
    const auto differences = frame_model::Compare(frame_model::Frame(artwork, number), image.pixels.data(), &report);
    EXPECT_EQ(differences.total, 0) << name << ":\n" << report;
    ++frames;
  }
  return frames;
}

// The lines that say capture stopped.
std::vector<std::string> StopLines(const std::string& standard_error) {
  std::vector<std::string> stops;
  for (const std::string& line : Lines(standard_error)) {
    if (line.rfind("quib: capture stopped at frame ", 0) == 0) stops.push_back(line);
  }
  return stops;
}

TEST(Capture, WritesTheSelectedFramesUnderItsOwnNamesAndNothingElse) {
  TempDir parent;
  const std::string dir = parent.path() + "/frames";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  Write(dir + "/notes.txt", "kept");
  const auto run =
      RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=6", "QUIB_CAPTURE=" + dir, "QUIB_CAPTURE_FRAMES=2,4-5"});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"000002.png", "000004.png", "000005.png", "notes.txt"}));
  EXPECT_EQ(Contents(dir + "/notes.txt"), "kept");
  EXPECT_EQ(NamesIn(parent.path()), (std::set<std::string>{"frames"}));
}

// What someone may have put where frame 2 is to go.
enum class Planted { LinkToAFile, HardLinkToAFile, Fifo, Folder, LinkToAFolder };

struct PlantCase {
  Planted what;
  const char* name;
};

class PlantedAtAFramesName : public testing::TestWithParam<PlantCase> {};

// Frame 1 is written; at frame 2 capture stops with one message, without writing
// through what is there or removing it; the demo goes on to its last frame and the
// run ends with status 1.
TEST_P(PlantedAtAFramesName, IsNeitherWrittenThroughNorRemoved) {
  TempDir frames, elsewhere;
  const std::string victim = elsewhere.path() + "/victim";
  Write(victim, "not a frame");
  const std::string planted = frames.Frame(2);
  switch (GetParam().what) {
    case Planted::LinkToAFile: ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0); break;
    case Planted::HardLinkToAFile: ASSERT_EQ(link(victim.c_str(), planted.c_str()), 0); break;
    case Planted::Fifo: ASSERT_EQ(mkfifo(planted.c_str(), 0644), 0); break;
    case Planted::Folder: ASSERT_EQ(mkdir(planted.c_str(), 0755), 0); break;
    case Planted::LinkToAFolder: ASSERT_EQ(symlink(elsewhere.path().c_str(), planted.c_str()), 0); break;
  }

  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=5", "QUIB_CAPTURE=" + frames.path()}, 20);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1) << run.standard_error;
  const auto stops = StopLines(run.standard_error);
  ASSERT_EQ(stops.size(), 1u) << run.standard_error;
  EXPECT_EQ(stops[0].rfind("quib: capture stopped at frame 2: ", 0), 0u) << stops[0];
  EXPECT_EQ(Lines(run.standard_error).size(), 1u) << run.standard_error;

  EXPECT_EQ(Contents(victim), "not a frame");
  EXPECT_EQ(NamesIn(elsewhere.path()), (std::set<std::string>{"victim"}));
  EXPECT_EQ(NamesIn(frames.path()), (std::set<std::string>{"000001.png", "000002.png"}));
  EXPECT_EQ(ReadableFramesFromOne(frames), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PlantedAtAFramesName,
                         testing::Values(PlantCase{Planted::LinkToAFile, "a link to a file"},
                                         PlantCase{Planted::HardLinkToAFile, "a hard link to a file"},
                                         PlantCase{Planted::Fifo, "a fifo"}, PlantCase{Planted::Folder, "a folder"},
                                         PlantCase{Planted::LinkToAFolder, "a link to a folder"}),
                         [](const testing::TestParamInfo<PlantCase>& p) {
                           return quibtest::ParamName(p.index, p.param.name);
                         });

// Refused before anything starts: status 2, one line naming the setting, the folder and
// what is wrong with it.
void ExpectRefused(const std::string& dir, const std::string& why) {
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=1", "QUIB_CAPTURE=" + dir});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.standard_error, "quib: QUIB_CAPTURE=" + dir + ": " + why + "\n");
}

// Its last part is made (with the umask's mode), never the folders above it.
TEST(Capture, AMissingFolderIsMadeButNotItsParent) {
  TempDir parent;
  ExpectRefused(parent.path() + "/missing/frames", "the folder " + parent.path() + "/missing does not exist");
  EXPECT_TRUE(NamesIn(parent.path()).empty());
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=2", "QUIB_CAPTURE=" + parent.path() + "/made"});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(NamesIn(parent.path() + "/made"), (std::set<std::string>{"000001.png", "000002.png"}));
}

TEST(Capture, AFileInPlaceOfTheFolderIsRefusedAtStart) {
  TempDir parent;
  Write(parent.path() + "/file", "kept");
  ExpectRefused(parent.path() + "/file", "not a folder");
  EXPECT_EQ(Contents(parent.path() + "/file"), "kept");
}

TEST(Capture, AFolderThatCantBeWrittenIsRefusedAtStart) {
  TempDir parent;
  const std::string dir = parent.path() + "/read-only";
  ASSERT_EQ(mkdir(dir.c_str(), 0555), 0);
  if (geteuid() != 0) {
    ExpectRefused(dir, "not writable");
    return;
  }
  // Permissions don't bind root; a read-only file system does.
  SmallDisk read_only(dir, MS_RDONLY, "size=16k");
  if (!read_only.mounted()) GTEST_SKIP() << "root, and no read-only mount: " << read_only.why_not();
  ExpectRefused(dir, "on a read-only file system");
}

// The kernel's views are folders that even root may write some files in.
TEST(Capture, KernelViewsAreRefusedAtStart) {
  for (const char* dir : {"/proc", "/proc/self", "/sys", "/sys/kernel"}) {
    SCOPED_TRACE(dir);
    ExpectRefused(dir, "a kernel view (proc, sysfs), not a place for files");
  }
}

// The disk fills up after a few frames: capture stops there with one message and
// leaves no half-written frame, the earlier frames intact; the demo shows all its
// frames and ends by Escape, with status 1.
TEST(Capture, AFullDiskStopsCaptureAndTheDemoGoesOn) {
  TempDir frames;
  if (geteuid() != 0) GTEST_SKIP() << "a small disk needs a tmpfs mount, which needs root";
  SmallDisk disk(frames.path(), 0, "size=96k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount here: " << disk.why_not();

  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=60", "QUIB_CAPTURE=" + frames.path()}, 30);
  EXPECT_EQ(run.exit_code, 1) << run.standard_error;
  const auto stops = StopLines(run.standard_error);
  ASSERT_EQ(stops.size(), 1u) << run.standard_error;
  EXPECT_NE(stops[0].find("No space left on device"), std::string::npos) << stops[0];
  EXPECT_EQ(Lines(run.standard_error).size(), 1u) << run.standard_error;
  const int written = ReadableFramesFromOne(frames);
  EXPECT_GE(written, 2) << "the disk should hold a few frames";
  EXPECT_LT(written, 60);
  EXPECT_EQ(NamesIn(frames.path()).size(), static_cast<size_t>(written)) << "a half-written frame was left";
  EXPECT_EQ(stops[0].rfind("quib: capture stopped at frame " + std::to_string(written + 1) + ": ", 0), 0u) << stops[0];
  ExpectFramesAsModelled(frames.path());
}

// Under a file-size limit a write past it fails (and must not kill the demo with
// SIGXFSZ): capture stops at frame 1 with one message, and the demo goes on to end
// with status 1.
TEST(Capture, AFileSizeLimitStopsCaptureAndTheDemoGoesOn) {
  TempDir frames;
  quibtest::RunOptions options;
  options.environment = {"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=10", "QUIB_CAPTURE=" + frames.path()};
  options.wrapper = {"prlimit", "--fsize=2048", "--"};
  const auto run = RunQuib(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1) << run.standard_error;
  const auto stops = StopLines(run.standard_error);
  ASSERT_EQ(stops.size(), 1u) << run.standard_error;
  EXPECT_EQ(stops[0].rfind("quib: capture stopped at frame 1: ", 0), 0u) << stops[0];
  EXPECT_NE(stops[0].find("File too large"), std::string::npos) << stops[0];
  EXPECT_TRUE(NamesIn(frames.path()).empty()) << "the cut-off frame was left behind";
}

// Killed at random moments over its first frames, twenty times into one folder:
// whatever a frame's name holds afterwards, from this run or the one before, is that
// frame complete.
TEST(Capture, KilledAtAnyMomentLeavesOnlyCompleteFrames) {
  const unsigned seed = std::random_device{}();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  TempDir frames;
  int seen = 0;
  for (int run = 0; run < 20; ++run) {
    const int delay_ms = std::uniform_int_distribution<int>(10, 400)(random);
    SCOPED_TRACE("run " + std::to_string(run) + ": killed after " + std::to_string(delay_ms) + " ms");
    quibtest::RunOptions options;
    options.environment = {"QUIB_VIDEO=headless", "QUIB_REFRESH=200", "QUIB_CAPTURE=" + frames.path()};
    options.timeout_s = 30;
    options.while_running = [&](pid_t pid) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      kill(pid, SIGKILL);
    };
    const auto result = RunQuib(options);
    EXPECT_EQ(result.signal, SIGKILL);
    seen = ExpectFramesAsModelled(frames.path());
    if (HasFailure()) return;
  }
  EXPECT_GT(seen, 0) << "no run got as far as a frame";
}

// The folder's path is made a link to another folder mid-run: the frames go on into
// the folder opened at start-up, where it now is, and nothing into the link's target.
TEST(Capture, AFolderSwappedForALinkMidRunKeepsItsFrames) {
  TempDir parent, elsewhere;
  const std::string dir = parent.path() + "/frames", moved = parent.path() + "/moved";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  Write(elsewhere.path() + "/victim", "not a frame");
  quibtest::RunOptions options;
  options.environment = {"QUIB_VIDEO=headless", "QUIB_REFRESH=100", "QUIB_ESCAPE_AFTER=60", "QUIB_CAPTURE=" + dir};
  bool swapped = false;
  options.while_running = [&](pid_t) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(dir + "/000005.png") && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    swapped = rename(dir.c_str(), moved.c_str()) == 0 && symlink(elsewhere.path().c_str(), dir.c_str()) == 0;
  };
  const auto run = RunQuib(options);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(NamesIn(elsewhere.path()), (std::set<std::string>{"victim"}));
  EXPECT_EQ(Contents(elsewhere.path() + "/victim"), "not a frame");
  EXPECT_EQ(ExpectFramesAsModelled(moved), 60);
}

}  // namespace
