// QUIB_RECORD on the real executable: each format recorded from a headless run and
// read back by a decoder of its own, against the frames the same run captured; the
// refusals before anything starts; a disk that fills; a run killed or stopped by a
// signal part-way; and a run that records nothing loading none of FFmpeg.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/clip_formats.h"
#include "support/clip_decoder.h"
#include "support/indexed_png.h"
#include "support/param_name.h"
#include "support/run_quib.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;
using quibtest::Lines;
using quibtest::RunQuib;
using quibtest::TempDir;

constexpr int kFrames = 180;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

using Captured = quibtest::CapturedFrame;

std::vector<Captured> ReadAllCaptured(const TempDir& dir, int frames) {
  std::vector<Captured> all(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    std::string error;
    EXPECT_TRUE(quibtest::ReadCapturedFrame(dir.Frame(i + 1), &all[static_cast<size_t>(i)], &error)) << error;
  }
  return all;
}

// Each fcTL chunk's delay, numerator and denominator, straight from the file.
std::vector<std::pair<int, int>> ApngDelays(const std::string& path) {
  const std::string data = Contents(path);
  std::vector<std::pair<int, int>> delays;
  const auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(data[at]) << 24 | static_cast<uint8_t>(data[at + 1]) << 16 |
                                 static_cast<uint8_t>(data[at + 2]) << 8 | static_cast<uint8_t>(data[at + 3]));
  };
  for (size_t at = 8; at + 12 <= data.size();) {
    const uint32_t length = u32(at);
    if (data.compare(at + 4, 4, "fcTL") == 0 && length == 26) {
      const size_t body = at + 8;
      const auto u16 = [&](size_t p) { return static_cast<uint8_t>(data[p]) << 8 | static_cast<uint8_t>(data[p + 1]); };
      delays.emplace_back(u16(body + 20), u16(body + 22));
    }
    at += 12 + length;
  }
  return delays;
}

struct FormatCase {
  const char* extension;
};

class RecordedClip : public testing::TestWithParam<FormatCase> {};

// A headless run of 180 frames recorded and captured at once; the clip decoded back.
TEST_P(RecordedClip, HoldsTheFramesTheRunShowed) {
  const std::string extension = GetParam().extension;
  TempDir frames, clips;
  const std::string clip = clips.path() + "/clip." + extension;
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=" + std::to_string(kFrames),
                            "QUIB_CAPTURE=" + frames.path(), "QUIB_RECORD=" + clip},
                           240);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_NE(run.standard_error.find("quib: recorded 180 frames into " + clip + "\n"), std::string::npos)
      << run.standard_error;
  EXPECT_EQ(NamesIn(clips.path()), std::set<std::string>{"clip." + extension}) << "a temporary was left";
  const std::vector<Captured> captured = ReadAllCaptured(frames, kFrames);
  quibtest::DecodedClip decoded;
  std::string error;
  ASSERT_TRUE(quibtest::DecodeClip(clip, &decoded, &error)) << error;

  if (extension == "apng") {
    // Every frame exact, each shown for one refresh.
    ASSERT_EQ(decoded.frames.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_TRUE(decoded.frames[static_cast<size_t>(i)] == captured[static_cast<size_t>(i)].rgba)
          << "frame " << i + 1 << " differs from the captured one";
    }
    const auto delays = ApngDelays(clip);
    ASSERT_EQ(delays.size(), static_cast<size_t>(kFrames));
    for (const auto& [num, den] : delays) EXPECT_EQ(num * 60, den) << num << "/" << den << " s, not 1/60";
  } else if (extension == "gif") {
    // Each frame one the run showed, in order; together as long as the run (3 s).
    size_t next = 0;
    for (size_t i = 0; i < decoded.frames.size(); ++i) {
      while (next < captured.size() && decoded.frames[i] != captured[next].rgba) ++next;
      ASSERT_LT(next, captured.size()) << "GIF frame " << i << " is no captured frame after the one before";
      ++next;
    }
    EXPECT_EQ(decoded.frames.size(), 150u) << "one frame in each 1/50 s";
    EXPECT_NEAR(decoded.length, kFrames / 60.0, 1e-6);
  } else {
    // 180 frames at 60 a second, 2x the picture, close to the captured frames.
    ASSERT_EQ(decoded.frames.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(decoded.width, 1280);
    EXPECT_EQ(decoded.height, 960);
    EXPECT_NEAR(decoded.frame_rate, 60, 1e-9);
    double sum = 0;
    for (int i = 0; i < kFrames; ++i) {
      const auto& frame = captured[static_cast<size_t>(i)];
      EXPECT_NEAR(decoded.starts[static_cast<size_t>(i)], i / 60.0, 0.001) << "frame " << i + 1;
      sum += quibtest::Psnr(decoded.frames[static_cast<size_t>(i)], decoded.width, decoded.height,
                            frame.image.pixels.data(), frame.palette_rgb, 2);
    }
    std::printf("mean PSNR %.1f dB\n", sum / kFrames);
    EXPECT_GE(sum / kFrames, 40) << "mean PSNR in dB";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RecordedClip,
                         testing::Values(FormatCase{"apng"}, FormatCase{"gif"}, FormatCase{"webm"}, FormatCase{"mp4"}),
                         [](const testing::TestParamInfo<FormatCase>& test) { return test.param.extension; });

// A file named with each extension of each row of the clip formats holds what the row
// says: its muxer's container (found from the bytes, under a name with no extension)
// and its encoder's stream, at the picture's size if indexed, else at record-scale.
struct RowCase {
  const settings::ClipFormatRow* row;
  const char* extension;
};

std::vector<RowCase> EveryRowsExtension() {
  std::vector<RowCase> cases;
  for (const settings::ClipFormatRow& row : settings::ClipFormats()) {
    for (const char* extension : {row.name, row.also}) {
      if (extension) cases.push_back({&row, extension});
    }
  }
  return cases;
}

class ClipFormatRow : public testing::TestWithParam<RowCase> {};

TEST_P(ClipFormatRow, SaysWhatIsWritten) {
  const settings::ClipFormatRow& row = *GetParam().row;
  TempDir clips;
  const std::string clip = clips.path() + "/clip." + GetParam().extension;
  const auto run =
      RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=12", "QUIB_RECORD_SCALE=3", "QUIB_RECORD=" + clip}, 240);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const std::string bare = clips.path() + "/clip";
  ASSERT_EQ(link(clip.c_str(), bare.c_str()), 0) << clip;
  quibtest::ClipStream stream;
  std::string error;
  ASSERT_TRUE(quibtest::ProbeClip(bare, &stream, &error)) << error;
  const std::string demuxer = "," + stream.demuxer + ",";
  EXPECT_NE(demuxer.find(std::string(",") + row.muxer + ","), std::string::npos)
      << clip << " is " << stream.demuxer << ", not " << row.muxer;
  const std::string codec = quibtest::CodecOfEncoder(row.encoder);
  ASSERT_FALSE(codec.empty()) << "FFmpeg has no " << row.encoder << " encoder";
  EXPECT_EQ(stream.codec, codec) << clip;
  const int scale = row.indexed ? 1 : 3;
  EXPECT_EQ(stream.width, 640 * scale) << clip;
  EXPECT_EQ(stream.height, 480 * scale) << clip;
}

INSTANTIATE_TEST_SUITE_P(EveryExtension, ClipFormatRow, testing::ValuesIn(EveryRowsExtension()),
                         [](const testing::TestParamInfo<RowCase>& test) { return std::string(test.param.extension); });

// What can't be recorded is refused before anything starts: exit 2, one line naming
// the setting, and nothing made.
struct Refusal {
  const char* name;
  const char* file;     // relative to the test's folder
  const char* planted;  // a link planted at the file's name first (its target), or null
  const char* says;
};

const Refusal kRefusals[] = {
    {"UnknownExtension", "clip.avi", nullptr, ".apng, .png, .gif, .webm or .mp4"},
    {"NoExtension", "clip", nullptr, ".apng, .png, .gif, .webm or .mp4"},
    {"MissingFolder", "missing/clip.mp4", nullptr, "No such file or directory"},
    {"SymlinkAtTheName", "clip.mp4", "victim", "not a file of its own"},
    {"KernelView", "/proc/self/clip.gif", nullptr, "kernel view"},
};

class RecordRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(RecordRefuses, WithOneLineAndStatus2) {
  const Refusal& c = GetParam();
  TempDir dir;
  const std::string file = c.file[0] == '/' ? c.file : dir.path() + "/" + c.file;
  if (c.planted) {
    std::ofstream(dir.path() + "/" + c.planted) << "not a clip";
    ASSERT_EQ(symlink(c.planted, file.c_str()), 0);
  }
  const auto before = NamesIn(dir.path());
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=10", "QUIB_RECORD=" + file});
  EXPECT_EQ(run.exit_code, 2) << run.standard_error;
  const auto lines = Lines(run.standard_error);
  ASSERT_EQ(lines.size(), 1u) << run.standard_error;
  EXPECT_NE(lines[0].find("QUIB_RECORD=" + file), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  EXPECT_EQ(NamesIn(dir.path()), before);
  if (c.planted) {
    EXPECT_EQ(Contents(dir.path() + "/" + c.planted), "not a clip");
  }
}

INSTANTIATE_TEST_SUITE_P(Record, RecordRefuses, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& test) { return std::string(test.param.name); });

// A clip's refusal names the setting as it was given, whichever of the three ways.
enum class Given { Option, Variable, File };

class RecordRefusalNames : public testing::TestWithParam<Given> {};

TEST_P(RecordRefusalNames, TheSourceAsItWasTyped) {
  TempDir dir;
  const std::string clip = dir.path() + "/missing/x.mp4";
  const std::string config = dir.path() + "/quib.conf";
  std::ofstream(config) << "# a clip\nrecord = " << clip << "\n";
  quibtest::RunOptions options;
  options.environment = {"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=10"};
  std::string named;
  switch (GetParam()) {
    case Given::Option:
      options.arguments = {"--record=" + clip};
      named = "--record=" + clip;
      break;
    case Given::Variable:
      options.environment.push_back("QUIB_RECORD=" + clip);
      named = "QUIB_RECORD=" + clip;
      break;
    case Given::File:
      options.arguments = {"--config=" + config};
      named = config + ":2: record = " + clip;
      break;
  }
  const auto run = RunQuib(options);
  EXPECT_EQ(run.exit_code, 2) << run.standard_error;
  EXPECT_EQ(run.standard_error, "quib: " + named + ": No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(Record, RecordRefusalNames, testing::Values(Given::Option, Given::Variable, Given::File),
                         [](const testing::TestParamInfo<Given>& test) {
                           return std::string(test.param == Given::Option     ? "Option"
                                              : test.param == Given::Variable ? "Variable"
                                                                              : "File");
                         });

// The libraries of FFmpeg and of its codecs, by the names of their files.
bool MapsFfmpeg(pid_t pid) {
  const std::string maps = Contents("/proc/" + std::to_string(pid) + "/maps");
  for (const char* library : {"libavcodec.so", "libavformat.so", "libavutil.so", "libx264.so", "libvpx.so"}) {
    if (maps.find(library) != std::string::npos) return true;
  }
  return false;
}

// A run that records nothing maps none of FFmpeg; one that records does (which shows
// the check can see them).
TEST(Record, OnlyARunThatRecordsLoadsFfmpeg) {
  TempDir dir;
  for (const bool recording : {false, true}) {
    SCOPED_TRACE(recording ? "recording" : "not recording");
    std::vector<std::string> environment = {"QUIB_VIDEO=headless", "QUIB_REFRESH=60", "QUIB_ESCAPE_AFTER=90"};
    if (recording) environment.push_back("QUIB_RECORD=" + dir.path() + "/clip.gif");
    quibtest::RunOptions options;
    options.environment = environment;
    int looks = 0, seen = 0;
    options.while_running = [&](pid_t pid) {
      for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!fs::exists("/proc/" + std::to_string(pid) + "/maps")) break;
        ++looks;
        seen += MapsFfmpeg(pid) ? 1 : 0;
      }
    };
    const auto run = RunQuib(options);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_GT(looks, 3);
    if (recording) {
      EXPECT_GT(seen, 0);
    } else {
      EXPECT_EQ(seen, 0);
    }
  }
}

// The disk fills while the clip is written: one line says why, the run ends with
// status 1, and neither the clip's name nor its temporary is left.
TEST(Record, AFullDiskEndsTheRunWithStatus1AndNoClip) {
  if (geteuid() != 0) GTEST_SKIP() << "a small disk needs a tmpfs mount, which needs root";
  TempDir dir;
  quibtest::SmallDisk disk(dir.path(), 0, "size=256k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs mount here: " << disk.why_not();
  const std::string clip = dir.path() + "/clip.apng";
  const auto run = RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=600", "QUIB_RECORD=" + clip}, 120);
  EXPECT_EQ(run.exit_code, 1) << run.standard_error;
  int said = 0;
  for (const std::string& line : Lines(run.standard_error)) {
    if (line.find("No space left on device") != std::string::npos) ++said;
  }
  EXPECT_EQ(said, 1) << run.standard_error;
  EXPECT_TRUE(NamesIn(dir.path()).empty()) << "something was left on the full disk";
}

// Killed at random moments while recording: the clip's name never holds anything.
TEST(Record, KilledAtAnyMomentLeavesNothingUnderTheClipsName) {
  const unsigned seed = std::random_device{}();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  for (const char* extension : {"mp4", "apng"}) {
    TempDir dir;
    const std::string clip = dir.path() + "/clip." + extension;
    const int delay_ms = std::uniform_int_distribution<int>(20, 1500)(random);
    SCOPED_TRACE(std::string(extension) + ": killed after " + std::to_string(delay_ms) + " ms");
    quibtest::RunOptions options;
    options.environment = {"QUIB_VIDEO=headless", "QUIB_RECORD=" + clip};
    options.while_running = [&](pid_t pid) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      kill(pid, SIGKILL);
    };
    const auto run = RunQuib(options);
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_FALSE(fs::exists(fs::symlink_status(clip))) << "a torn clip under its own name";
    for (const std::string& name : NamesIn(dir.path())) {
      EXPECT_EQ(name.rfind(".clip.", 0), 0u) << name << " is not the clip's hidden temporary";
    }
  }
}

// Until the process has loaded FFmpeg, which it does as the clip is prepared just
// before the first frame, for ten seconds at most.
void WaitForClipToStart(pid_t pid) {
  for (int i = 0; i < 1000 && !MapsFfmpeg(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// SIGTERM two seconds into a paced run ends the clip with its last shown frame: a
// whole clip of every frame shown, about two seconds of them on a quiet machine.
TEST(Record, SigtermFinishesAWholeClip) {
  TempDir dir;
  // GIF, the cheapest to encode: a loaded machine's encoder that falls behind holds a
  // headless flip, and the clip would be shorter than the wait.
  const std::string clip = dir.path() + "/clip.gif";
  quibtest::RunOptions options;
  options.environment = {"QUIB_VIDEO=headless", "QUIB_REFRESH=60", "QUIB_RECORD=" + clip};
  options.while_running = [](pid_t pid) {
    // Two seconds from the clip's start: the start-up before it takes its own time
    // on a loaded machine.
    WaitForClipToStart(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(pid, SIGTERM);
  };
  const auto run = RunQuib(options);
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  unsigned long long recorded = 0;
  unsigned long long shown = 0;
  for (const std::string& line : Lines(run.standard_error)) {
    std::sscanf(line.c_str(), "quib: recorded %llu frames into", &recorded);
    std::sscanf(line.c_str(), "quib: headless run ended after %llu frames", &shown);
  }
  // Every frame the run showed is in the clip. How many that is follows the machine:
  // a loaded one shows fewer than 60 a second, never more.
  EXPECT_GT(shown, 0u) << run.standard_error;
  EXPECT_EQ(recorded, shown) << run.standard_error;
  EXPECT_LT(shown, 156u) << run.standard_error;
  // Whole: it decodes to its end, as long as the frames the run showed.
  quibtest::DecodedClip decoded;
  std::string error;
  ASSERT_TRUE(quibtest::DecodeClip(clip, &decoded, &error)) << error;
  EXPECT_NEAR(decoded.length, static_cast<double>(shown) / 60, 0.021);
}

}  // namespace
