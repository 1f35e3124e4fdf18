// The recording: frames queued from the flip and encoded on a worker thread.
#include "video/recording.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "kernel/key_folders.h"
#include "kernel/user_dirs.h"
#include "settings/shown.h"
#include "video/capture.h"
#include "video/record/clip_encoder.h"
#include "video/screenshot.h"
#include "video/title_feedback.h"
#include "video/whole_file.h"

namespace video {
namespace {

// 16 frames of 307 KB: a quarter of a second at 60 Hz for the encoder to fall behind
// by (a key frame, the start of its threads) before a window leaves one out.
constexpr int kQueuedFrames = 16;

ClipFormat ClipFormatOf(settings::RecordFormat format) {
  switch (format) {
    case settings::RecordFormat::Apng: return ClipFormat::Apng;
    case settings::RecordFormat::Gif: return ClipFormat::Gif;
    case settings::RecordFormat::Webm: return ClipFormat::Webm;
    case settings::RecordFormat::Mp4: return ClipFormat::Mp4;
  }
  return ClipFormat::Mp4;
}

double RefreshHz() {
  const settings::Settings& s = settings::Current();
  return s.refresh_hz > 0 ? s.refresh_hz : 60;
}

// One clip: its file, the queue of frames and the worker that encodes them.
class Clip {
 public:
  // Takes the open folder the clip goes into; shown is the path to say.
  Clip(int dir_fd, std::string name, std::string shown, ClipFormat format)
      : folder_{dir_fd}, name_(std::move(name)), shown_(std::move(shown)) {
    params_ = {format, 0, 0, settings::Current().record_scale, RefreshHz()};
  }
  ~Clip() {
    if (worker_.joinable()) Finish(nullptr);
  }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& shown() const { return shown_; }
  // Begins the file under its name's hidden stand-in (video/whole_file.h). False with
  // the reason: something planted at the name, say.
  bool Begin(std::string* why_not) { return file_.Begin(folder_.fd, name_, why_not); }
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  // The worker's reason, once failed() is true.
  std::string failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

  // On the flip's thread: queues the frame. False once the clip has failed.
  bool Add(uint64_t frame_number, const Frame& frame);
  // Encodes what is queued and finishes the file under its name. False with the
  // reason (error may be null).
  bool Finish(std::string* error);
  uint64_t kept() const { return kept_; }
  uint64_t dropped() const { return dropped_; }

 private:
  struct Slot {
    std::vector<uint8_t> pixels;
    PALETTEENTRY palette[256];
    uint64_t index;
  };

  void Start(const Frame& frame, uint64_t frame_number);
  void Work();
  void Fail(const std::string& why);

  // The folder stays open until the file, declared after it, is gone.
  struct Folder {
    int fd;
    ~Folder() {
      if (fd >= 0) close(fd);
    }
  } folder_;
  WholeFile file_;
  std::string name_, shown_;
  bool hold_ = true;
  ClipParams params_{};
  uint64_t first_frame_ = 0;
  uint64_t kept_ = 0, dropped_ = 0;

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable filled_, emptied_;
  Slot slots_[kQueuedFrames];
  int head_ = 0, count_ = 0;  // the slots queued: head_ onwards, count_ of them
  bool closing_ = false;
  std::atomic<bool> failed_{false};
  std::string failure_;
};

void Clip::Start(const Frame& frame, uint64_t frame_number) {
  first_frame_ = frame_number;
  // A window leaves a frame out rather than hold the flip; headless, the flip waits.
  hold_ = std::string_view(ActiveOutput().Name()) == "headless";
  params_.live = !hold_;
  params_.width = frame.width;
  params_.height = frame.height;
  for (Slot& slot : slots_) slot.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  // The worker takes no signal: they stay the main thread's, which ends the run.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  worker_ = std::thread(&Clip::Work, this);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool Clip::Add(uint64_t frame_number, const Frame& frame) {
  if (failed()) return false;
  if (!worker_.joinable()) Start(frame, frame_number);
  if (frame.width != params_.width || frame.height != params_.height) {
    Fail("the display changed its size");
    return false;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (count_ == kQueuedFrames && !hold_) {
    ++dropped_;
    return true;
  }
  emptied_.wait(lock, [this] { return count_ < kQueuedFrames; });
  Slot& slot = slots_[(head_ + count_) % kQueuedFrames];
  lock.unlock();
  // The slot is the flip's alone until it is counted in.
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(slot.pixels.data() + static_cast<size_t>(y) * frame.width,
                frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch, static_cast<size_t>(frame.width));
  }
  std::memcpy(slot.palette, frame.palette, sizeof slot.palette);
  slot.index = frame_number - first_frame_;
  lock.lock();
  ++count_;
  ++kept_;
  lock.unlock();
  filled_.notify_one();
  return true;
}

void Clip::Fail(const std::string& why) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failed_.load(std::memory_order_relaxed)) return;
  failure_ = why;
  failed_.store(true, std::memory_order_release);
}

void Clip::Work() {
  std::unique_ptr<ClipEncoder> encoder;
  while (true) {
    std::unique_lock<std::mutex> lock(mutex_);
    filled_.wait(lock, [this] { return count_ > 0 || closing_; });
    if (count_ == 0) break;  // closing, and everything queued is encoded
    const Slot& slot = slots_[head_];
    lock.unlock();
    std::string error;
    if (!failed()) {
      if (!encoder) encoder = OpenClipEncoder(params_, file_.fd(), &error);
      if (!encoder || !encoder->Add({slot.pixels.data(), params_.width, slot.palette, slot.index}, &error)) Fail(error);
    }
    lock.lock();
    head_ = (head_ + 1) % kQueuedFrames;
    --count_;
    lock.unlock();
    emptied_.notify_one();
  }
  std::string error;
  if (encoder && !failed() && !encoder->Finish(&error)) Fail(error);
}

bool Clip::Finish(std::string* error) {
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    filled_.notify_one();
    worker_.join();
  }
  std::string why;
  if (failed()) {
    why = failure();
  } else if (kept_ == 0) {
    why = "no frame was shown";
  } else if (file_.Commit(&why)) {
    return true;
  }
  if (error) *error = why;
  return false;  // the file, begun and never put in place, goes with the clip
}

// The clip of QUIB_RECORD, or of the record key, while it runs.
std::unique_ptr<Clip> clip;
bool clip_from_setting = false;
bool key_pressed = false;
bool failed = false;

// A clip ready to take its first frame: the folder checked, the name free, the
// temporary created, the encoder's libraries loaded. Null with the reason.
std::unique_ptr<Clip> Prepare(const std::string& folder, const std::string& name, const std::string& shown,
                              settings::RecordFormat format, std::string* why_not) {
  const ClipFormat clip_format = ClipFormatOf(format);
  const int dir_fd = OpenFolderForFiles(folder, why_not);
  if (dir_fd < 0) return nullptr;
  if (!ClipFormatAvailable(clip_format, why_not)) {
    close(dir_fd);
    return nullptr;
  }
  auto prepared = std::make_unique<Clip>(dir_fd, name, shown, clip_format);
  if (!prepared->Begin(why_not)) return nullptr;
  return prepared;
}

// The record key's clip, starting with this frame.
void StartKeyClip(uint64_t frame_number) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const settings::RecordFormat format = settings::Current().record_format;
  const std::string name = DatedFileName(local, frame_number, settings::RecordExtension(format));
  std::string reasons;
  // The setting's folder or the videos folder's quib folder, made if missing, else
  // the current folder; a folder passed over is said, or the clip would seem lost.
  for (const kernel::KeyFolder& key_folder :
       kernel::KeyFolders(settings::Current().record_folder, kernel::UserDirPath(kernel::kVideosDir))) {
    const std::string& folder = key_folder.path;
    std::string why_not, made;
    if (kernel::MakeKeyFolder(key_folder, &made, &why_not)) {
      clip = Prepare(folder, name, folder + "/" + name, format, &why_not);
    }
    if (clip) {
      clip_from_setting = false;
      SetTitleState(TitleState::Recording, true);
      if (!reasons.empty()) {
        std::fprintf(stderr, "quib: clip of frame %" PRIu64 " not in %s\n", frame_number,
                     settings::Shown(reasons).c_str());
      }
      if (!made.empty()) std::fprintf(stderr, "quib: made %s for the clips\n", settings::Shown(made).c_str());
      std::fprintf(stderr, "quib: recording from frame %" PRIu64 " into %s (Shift+F12 ends it)\n", frame_number,
                   clip->shown().c_str());
      return;
    }
    reasons += (reasons.empty() ? "" : "; ") + folder + ": " + why_not;
  }
  std::fprintf(stderr, "quib: recording not started: %s\n", reasons.c_str());
}

void Ended(const std::string& error) {
  SetTitleState(TitleState::Recording, false);
  NoteInTitle(error.empty() ? "clip saved" : "clip not saved");
  if (error.empty()) {
    std::string left_out;
    if (clip->dropped() > 0) {
      left_out = "; " + std::to_string(clip->dropped()) + " more were shown than the encoder could keep";
    }
    std::fprintf(stderr, "quib: recorded %" PRIu64 " frames into %s%s\n", clip->kept(), clip->shown().c_str(),
                 left_out.c_str());
  } else {
    failed = true;
    std::fprintf(stderr, "quib: recording failed: %s: %s\n", clip->shown().c_str(), error.c_str());
  }
  clip.reset();
}

}  // namespace

bool OpenRecording(const std::string& path, settings::RecordFormat format, const std::string& named,
                   std::string* error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string why_not;
  std::unique_ptr<Clip> prepared = Prepare(folder, name, path, format, &why_not);
  if (!prepared) {
    *error = "quib: " + named + ": " + why_not;
    return false;
  }
  clip = std::move(prepared);
  clip_from_setting = true;
  SetTitleState(TitleState::Recording, true);
  return true;
}

void ToggleRecording() { key_pressed = true; }

void RecordFrame(uint64_t frame_number, const Frame& frame) {
  if (key_pressed) {
    key_pressed = false;
    if (clip) {
      FinishRecording();
      return;  // this frame was shown after the key: the clip ended before it
    }
    StartKeyClip(frame_number);
  }
  if (!clip || clip->Add(frame_number, frame)) return;
  std::string error;
  clip->Finish(&error);
  std::fprintf(stderr, "quib: recording stopped at frame %" PRIu64 ": %s: %s\n", frame_number, clip->shown().c_str(),
               error.c_str());
  failed = true;
  SetTitleState(TitleState::Recording, false);
  NoteInTitle("clip not saved");
  // The run was for the clip: it ends here, with status 1.
  if (clip_from_setting) ActiveHost().Post(WM_CLOSE, 0, 0);
  clip.reset();
}

bool Recording() { return clip != nullptr; }

void FinishRecording() {
  if (!clip) return;
  std::string error;
  if (clip->kept() == 0) {  // the run ended before its first frame: nothing to keep
    clip->Finish(&error);
    std::fprintf(stderr, "quib: no clip written into %s: no frame was shown\n", clip->shown().c_str());
    SetTitleState(TitleState::Recording, false);
    clip.reset();
    return;
  }
  if (!clip->Finish(&error) && error.empty()) error = "unknown";
  Ended(error);
}

bool RecordingFailed() { return failed; }

}  // namespace video
