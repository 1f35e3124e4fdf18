// quib-record-bench [FRAMES] [--live] [FORMAT...]: what each clip format costs against
// the pipeline a user would otherwise run, capture to PNG and then the ffmpeg command
// on those frames, from one run. Each side runs in a process of its own, waited for
// with wait4, so its processor time (its threads' too) and its peak memory are its
// own: quib's side composes FRAMES frames of the demo and hands each to the clip
// encoder as the recording's worker would; the pipeline's composes the same frames
// and writes each as --capture does (one indexed PNG), then ffmpeg encodes them with
// the settings quib's encoder uses headless. The two alternate format by format, so a
// machine whose load changes touches both. WebM and MP4 are decoded again by ffmpeg's
// psnr filter against the frames scaled up, quib's clip and the pipeline's alike.
// --live sets quib's encoders as a window's clip sets them (the pipeline keeps its
// own). A line per format:
//   record FORMAT frames=N cpu_ms_frame=Q pipeline_cpu_ms_frame=P (capture C + ffmpeg F)
//          cpu/pipeline=Q/P peak_MiB=M pipeline_peak_MiB=N clip_KB=S pipeline_KB=T
//          size/pipeline=S/T [psnr_dB=A pipeline_psnr_dB=B]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/demo_frame.h"
#include "video/png/png.h"
#include "video/record/clip_encoder.h"

namespace {

struct Format {
  const char* name;
  video::ClipFormat format;
  // ffmpeg's arguments between the frames and the output for the same clip.
  std::vector<std::string> pipeline;
  bool video;  // lossy: measured by PSNR
};

// The picture at 2x in 4:2:0 under the BT.709 matrix at limited range, as quib writes
// it; through RGB, as swscale takes the matrix from indexed input only so.
const char* const kScaleUp =
    "format=rgb24,scale=iw*2:ih*2:flags=neighbor,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";

std::vector<Format> Formats() {
  const std::vector<std::string> tags = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                         "-color_trc",  "bt709", "-color_range",     "tv"};
  std::vector<std::string> webm = {"-vf",       kScaleUp, "-c:v",      "libvpx-vp9", "-crf",    "30", "-b:v", "0",
                                   "-deadline", "good",   "-cpu-used", "5",          "-row-mt", "1",  "-g",   "240"};
  std::vector<std::string> mp4 = {"-vf", kScaleUp, "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-g", "240"};
  webm.insert(webm.end(), tags.begin(), tags.end());
  mp4.insert(mp4.end(), tags.begin(), tags.end());
  return {{"apng", video::ClipFormat::Apng, {"-plays", "0", "-f", "apng"}, false},
          {"gif", video::ClipFormat::Gif, {"-vf", "fps=50", "-loop", "0", "-f", "gif"}, false},
          {"webm", video::ClipFormat::Webm, webm, true},
          {"mp4", video::ClipFormat::Mp4, mp4, true}};
}

struct Usage {
  bool ok = false;
  double cpu_s = 0;
  double peak_mib = 0;
};

Usage UsageOf(pid_t pid) {
  int status = 0;
  rusage usage{};
  Usage result;
  if (wait4(pid, &status, 0, &usage) != pid) return result;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
  return result;
}

// Runs body in a child process of its own; its usage once it ended.
template <typename Body>
Usage InChild(Body body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  return pid < 0 ? Usage{} : UsageOf(pid);
}

// Runs ffmpeg with args, its standard error into log; its usage once it ended.
Usage RunFfmpeg(const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-y", "-loglevel", "info"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(all.size() + 1);
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? UsageOf(pid) : Usage{};
}

off_t SizeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

std::string FramePattern(const std::string& folder) { return folder + "/frame-%06d.png"; }

// The demo's frames, each as --capture writes it.
bool Capture(const std::string& folder, int frames) {
  std::string error;
  if (!bench::SetUpDemo(&error)) return false;
  for (int i = 0; i < frames; ++i) {
    bench::DemoFrame();
    const ddraw::PixelView front = bench::DemoPixels(bench::SurfaceId::Front);
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", i + 1);
    const std::string path = folder + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && video::WriteIndexedPng(fd, front.pixels, front.width, front.height, front.pitch,
                                                           bench::DemoPalette(), &error);
    if (fd >= 0) close(fd);
    if (!written) return false;
  }
  return true;
}

// The demo's frames into quib's clip encoder.
bool Record(const Format& f, const std::string& path, int frames, bool live) {
  std::string error;
  if (!bench::SetUpDemo(&error)) return false;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const video::ClipParams params{f.format, 640, 480, 2, 60, live};
  std::unique_ptr<video::ClipEncoder> encoder = fd >= 0 ? video::OpenClipEncoder(params, fd, &error) : nullptr;
  for (int i = 0; encoder && i < frames; ++i) {
    bench::DemoFrame();
    const ddraw::PixelView front = bench::DemoPixels(bench::SurfaceId::Front);
    if (!encoder->Add({front.pixels, front.pitch, bench::DemoPalette(), static_cast<uint64_t>(i)}, &error)) break;
    if (i + 1 == frames && encoder->Finish(&error)) return true;
  }
  std::fprintf(stderr, "quib-record-bench: %s: %s\n", f.name, error.c_str());
  return false;
}

// The PSNR over the three colours of a clip against the frames scaled up; 0 when
// ffmpeg gave none.
double PsnrOf(const std::string& clip, const std::string& folder) {
  const std::string log = clip + ".psnr";
  // Frame by frame, not by the containers' rounded times.
  const std::string compare =
      "[0:v]settb=1/60,setpts=N,scale=in_color_matrix=bt709:in_range=tv,format=rgb24[a];"
      "[1:v]settb=1/60,setpts=N,scale=iw*2:ih*2:flags=neighbor,format=rgb24[b];[a][b]psnr";
  const Usage run = RunFfmpeg(
      {"-i", clip, "-framerate", "60", "-i", FramePattern(folder), "-lavfi", compare, "-f", "null", "-"}, log);
  double db = 0;
  if (FILE* in = run.ok ? std::fopen(log.c_str(), "r") : nullptr) {
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
      if (const char* at = std::strstr(line, "average:")) db = std::atof(at + 8);
    }
    std::fclose(in);
  }
  unlink(log.c_str());
  return db;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  bool live = false;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--live") {
      live = true;
    } else if (arg[0] >= '0' && arg[0] <= '9') {
      frames = std::atoi(arg.c_str());
    } else {
      only.push_back(arg);
    }
  }
  if (frames <= 0) {
    std::fprintf(stderr, "quib-record-bench: FRAMES is a whole number\n");
    return 2;
  }
  char folder_name[] = "/tmp/quib-record-bench-XXXXXX";
  if (!mkdtemp(folder_name)) return 2;
  const std::string folder = folder_name;
  std::printf(
      "load average %.2f at the start; %d frames at 2x%s\n",
      [] {
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : 0.0;
      }(),
      frames, live ? ", quib's encoders as a window's clip sets them" : "");
  const Usage capture = InChild([&] { return Capture(folder, frames); });
  if (!capture.ok) {
    std::fprintf(stderr, "quib-record-bench: the frames can't be captured into %s\n", folder.c_str());
    return 1;
  }
  int status = 0;
  for (const Format& f : Formats()) {
    if (!only.empty() && std::find(only.begin(), only.end(), f.name) == only.end()) continue;
    const std::string clip = folder + "/quib." + f.name, theirs = folder + "/pipeline." + f.name;
    const Usage quib = InChild([&] { return Record(f, clip, frames, live); });
    std::vector<std::string> args = {"-framerate", "60", "-i", FramePattern(folder)};
    args.insert(args.end(), f.pipeline.begin(), f.pipeline.end());
    args.push_back(theirs);
    const Usage ffmpeg = RunFfmpeg(args, theirs + ".log");
    if (!quib.ok || !ffmpeg.ok) {
      std::fprintf(stderr, "quib-record-bench: %s: %s failed%s\n", f.name, quib.ok ? "ffmpeg" : "quib's encoder",
                   quib.ok ? (" (its log: " + theirs + ".log)").c_str() : "");
      status = 1;
      continue;
    }
    unlink((theirs + ".log").c_str());
    const double cpu = quib.cpu_s * 1000 / frames;
    const double pipeline = (capture.cpu_s + ffmpeg.cpu_s) * 1000 / frames;
    const double size = static_cast<double>(SizeOf(clip)) / 1024;
    const double their_size = static_cast<double>(SizeOf(theirs)) / 1024;
    std::printf(
        "record %s frames=%d cpu_ms_frame=%.2f pipeline_cpu_ms_frame=%.2f (capture %.2f + ffmpeg %.2f) "
        "cpu/pipeline=%.2f peak_MiB=%.0f pipeline_peak_MiB=%.0f clip_KB=%.0f pipeline_KB=%.0f size/pipeline=%.2f",
        f.name, frames, cpu, pipeline, capture.cpu_s * 1000 / frames, ffmpeg.cpu_s * 1000 / frames, cpu / pipeline,
        quib.peak_mib, std::max(capture.peak_mib, ffmpeg.peak_mib), size, their_size, size / their_size);
    if (f.video) std::printf(" psnr_dB=%.1f pipeline_psnr_dB=%.1f", PsnrOf(clip, folder), PsnrOf(theirs, folder));
    std::printf("\n");
    std::fflush(stdout);
    unlink(clip.c_str());
    unlink(theirs.c_str());
  }
  for (int i = 1; i <= frames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", i);
    unlink((folder + name).c_str());
  }
  rmdir(folder.c_str());
  return status;
}
