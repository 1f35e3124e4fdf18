// The recording: frames queued from the flip and encoded on a worker thread.
#include "video/record/recording.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/key_folders.h"
#include "kernel/user_dirs.h"
#include "settings/settings.h"
#include "settings/shown.h"
#include "video/files/capture.h"
#include "video/files/screenshot.h"
#include "video/files/whole_file.h"
#include "video/record/clip_encoder.h"
#include "video/title_feedback.h"

namespace video {
namespace {

// Headless, 16 frames of 307 KB: the flip waits for a free one, and a stop finishes
// no more than these. A window's clip can't wait: 64, a second at 60 Hz for the
// encoder to fall behind by where the picture is busiest and catch up after before a
// frame is left out (VP9's real-time mode at 2x on a loaded machine). A frame's
// buffer is made only when no spare one is free, so an encoder that keeps up holds a
// few, not 64 (19.7 MB).
constexpr int kQueuedFrames = 16;
constexpr int kLiveQueuedFrames = 64;
// How often a waiting worker looks for a signal's hurry, which can't notify it.
constexpr std::chrono::milliseconds kHurryPoll{50};
// How long after a stop a headless flip still waits for the encoder to take its frame.
constexpr int64_t kStopWaitSeconds = 2;
// After kFinishBoundSeconds, the moment a container's end and the commit take.
constexpr int64_t kCommitSeconds = 2;

// What a signal handler may ask of the clip: process-wide and lock-free, since a
// handler can take no lock. Only one clip's worker runs at a time.
enum WorkerState : int { kNoWorker, kEncoding, kHurried, kCommitting };
std::atomic<int> worker_state{kNoWorker};
std::atomic<void (*)(int)> hurried_end{nullptr};
std::atomic<int> hurried_signal{0};
std::atomic<int64_t> finish_deadline{0};  // CLOCK_MONOTONIC ns while the run's ending finishes a clip
std::atomic<int64_t> stopped_at{0};       // CLOCK_MONOTONIC ns when a stop came, else 0
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free &&
                  std::atomic<void (*)(int)>::is_always_lock_free,
              "a signal handler reads these");

// CLOCK_MONOTONIC in nanoseconds: clock_gettime is async-signal-safe.
int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool Hurried() { return worker_state.load(std::memory_order_acquire) == kHurried; }
// Past the finishing bound, less ns_early.
bool PastDeadline(int64_t ns_early = 0) {
  const int64_t deadline = finish_deadline.load(std::memory_order_acquire);
  return deadline != 0 && MonotonicNs() > deadline - ns_early;
}

// The end of the bound an encoder holding `held` frames back needs to write them out:
// kDrainSeconds, or twice the time they took to go in where that is longer (frames
// go in cheaply while x264 fills its lookahead, and cost their whole encoding on the
// way out), but never the whole bound. On a machine so loaded that each frame takes
// most of a second, a stop with its lookahead full then stops feeding it at once, and
// the bound writes out what it holds, where four seconds wrote none.
int64_t DrainNs(uint64_t held, uint64_t fed, int64_t encoding_ns) {
  const double paced = 2.0 * static_cast<double>(encoding_ns) * static_cast<double>(held) /
                       static_cast<double>(std::max<uint64_t>(fed, 1));
  return static_cast<int64_t>(std::clamp(paced, kDrainSeconds * 1e9, (kFinishBoundSeconds - 1) * 1e9));
}

double RefreshHz() {
  const settings::Settings& s = settings::Current();
  return s.refresh_hz > 0 ? s.refresh_hz : 60;
}

// One clip: its file, the queue of frames and the worker that encodes them.
class Clip {
 public:
  // Takes the open folder the clip goes into; shown_folder is said before its name
  // ("" or "clips/", as the user wrote it).
  Clip(int dir_fd, std::string name, std::string shown_folder, ClipFormat format)
      : folder_{dir_fd}, name_(std::move(name)), shown_folder_(std::move(shown_folder)) {
    params_ = {format, 0, 0, settings::Current().record_scale, RefreshHz()};
  }
  ~Clip() {
    if (worker_.joinable()) Finish(nullptr);
  }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // The path to say: the file's name, once committed the one it took.
  std::string shown() const;
  // Begins the file under its name's hidden stand-in (video/whole_file.h). False with
  // the reason: something planted at the name, say.
  bool Begin(WholeFile::Taken taken, std::string* why_not) { return file_.Begin(folder_.fd, name_, why_not, taken); }
  // Starts the worker, which waits for the first frame. False with the reason when
  // the system has no thread to give.
  bool Launch(std::string* why_not);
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
  // Once finished: the frames in the file, fewer than kept() when finishing was cut
  // short.
  uint64_t written() const { return written_; }
  bool cut_short() const { return cut_short_; }

 private:
  struct Slot {
    std::vector<uint8_t> pixels;
    PALETTEENTRY palette[256];
    uint64_t index;
  };

  void Start(const Frame& frame, uint64_t frame_number);
  // Gives the slot a buffer of the frames' size; false when there is no memory for it.
  bool Fit(Slot& slot);
  void Work();
  void Encode(std::unique_ptr<ClipEncoder>* encoder, const Slot& slot);
  [[noreturn]] void EndHurried();
  void Fail(const std::string& why);

  // The folder stays open until the file, declared after it, is gone.
  struct Folder {
    int fd;
    ~Folder() {
      if (fd >= 0) close(fd);
    }
  } folder_;
  WholeFile file_;
  std::string name_, shown_folder_;
  bool hold_ = true;
  bool started_ = false;
  ClipParams params_{};
  uint64_t first_frame_ = 0;
  uint64_t kept_ = 0, dropped_ = 0;
  uint64_t written_ = 0;    // frames in the file: the worker's, read once it has ended
  bool cut_short_ = false;  // the same

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable filled_, emptied_;
  Slot slots_[kLiveQueuedFrames];
  std::vector<std::vector<uint8_t>> spare_;  // the encoded slots' buffers, for the next frames
  int ring_ = kQueuedFrames;                 // the slots in use, in a ring
  int head_ = 0, count_ = 0;                 // the slots queued: head_ onwards, count_ of them
  bool closing_ = false;
  std::atomic<bool> failed_{false};
  std::string failure_;
};

bool Clip::Launch(std::string* why_not) {
  // The worker takes no signal: they stay the main thread's, which ends the run.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  worker_state.store(kEncoding, std::memory_order_release);
  try {
    worker_ = std::thread(&Clip::Work, this);
  } catch (const std::system_error& e) {
    worker_state.store(kNoWorker, std::memory_order_release);
    *why_not = std::string("no thread for the encoder: ") + e.code().message();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return worker_.joinable();
}

void Clip::Start(const Frame& frame, uint64_t frame_number) {
  started_ = true;
  first_frame_ = frame_number;
  // A window leaves a frame out rather than hold the flip; headless, the flip waits.
  hold_ = std::string_view(ActiveOutput().Name()) == "headless";
  std::lock_guard<std::mutex> lock(mutex_);  // the worker reads params_ with the first slot
  params_.live = !hold_;
  params_.width = frame.width;
  params_.height = frame.height;
  ring_ = hold_ ? kQueuedFrames : kLiveQueuedFrames;
  try {
    spare_.reserve(ring_);  // so that the worker's return of a buffer never allocates
  } catch (const std::bad_alloc&) {
    failure_ = "no memory for the clip's queue of frames";
    failed_.store(true, std::memory_order_release);
  }
}

bool Clip::Fit(Slot& slot) {
  const size_t bytes = static_cast<size_t>(params_.width) * params_.height;
  if (slot.pixels.size() == bytes) return true;
  try {
    slot.pixels.resize(bytes);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Clip::Add(uint64_t frame_number, const Frame& frame) {
  if (failed()) return false;
  if (!started_) Start(frame, frame_number);
  if (failed()) return false;
  if (frame.width != params_.width || frame.height != params_.height) {
    Fail("the display changed its size");
    return false;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (count_ == ring_ && !hold_) {
    ++dropped_;
    return true;
  }
  // Headless the flip waits for the encoder, but not past kStopWaitSeconds after a
  // stop: a frame the encoder has no room for then is left out (and said), so the
  // run's ending, and the clip's own bound, are not held up.
  while (!emptied_.wait_for(lock, kHurryPoll, [this] { return count_ < ring_; })) {
    const int64_t stop = stopped_at.load(std::memory_order_acquire);
    if (stop != 0 && MonotonicNs() - stop > int64_t{kStopWaitSeconds} * 1000000000) {
      ++dropped_;
      return true;
    }
  }
  Slot& slot = slots_[(head_ + count_) % ring_];
  if (slot.pixels.empty() && !spare_.empty()) {
    slot.pixels = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  // The slot is the flip's alone until it is counted in. With no memory for its
  // buffer the frame is left out, as one the encoder had no room for.
  if (!Fit(slot)) {
    lock.lock();
    ++dropped_;
    return true;
  }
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

void Clip::Encode(std::unique_ptr<ClipEncoder>* encoder, const Slot& slot) {
  std::string error;
  try {
    if (!*encoder) *encoder = OpenClipEncoder(params_, file_.fd(), &error);
    if (*encoder && (*encoder)->Add({slot.pixels.data(), params_.width, slot.palette, slot.index}, &error)) return;
  } catch (const std::exception&) {  // bad_alloc, in the encoder's own buffers
    error = "no memory for the encoder";
  }
  Fail(error);
}

void Clip::Work() {
  std::unique_ptr<ClipEncoder> encoder;
  uint64_t fed = 0;         // frames given to the encoder
  int64_t encoding_ns = 0;  // the time those took, the pace a drain will keep
  while (true) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!filled_.wait_for(lock, kHurryPoll, [this] { return count_ > 0 || closing_ || Hurried(); })) {
    }
    if (count_ == 0 || Hurried()) break;  // closing with everything encoded, or a stop that can't wait
    // An encoder holding frames back needs the bound's last seconds to write them.
    const uint64_t held = encoder ? fed - std::min(fed, encoder->FramesWritten()) : 0;
    if (closing_ && PastDeadline(held ? DrainNs(held, fed, encoding_ns) : 0)) {  // the rest is left out
      cut_short_ = true;
      break;
    }
    const Slot& slot = slots_[head_];
    lock.unlock();
    const int64_t began = MonotonicNs();
    if (!failed()) Encode(&encoder, slot);
    encoding_ns += MonotonicNs() - began;
    ++fed;
    lock.lock();
    spare_.push_back(std::move(slots_[head_].pixels));
    head_ = (head_ + 1) % ring_;
    --count_;
    lock.unlock();
    emptied_.notify_one();
  }
  // What the encoder still holds is written only while there is time for it.
  const auto in_time = [this] {
    if (!Hurried() && !PastDeadline()) return true;
    cut_short_ = true;
    return false;
  };
  std::string error;
  if (encoder && !failed()) {
    try {
      if (!encoder->Finish(in_time, &error)) Fail(error);
    } catch (const std::exception&) {
      Fail("no memory for the clip's end");
    }
    written_ = encoder->FramesWritten();
  }
  int encoding = kEncoding;
  if (!worker_state.compare_exchange_strong(encoding, kCommitting, std::memory_order_acq_rel)) EndHurried();
}

// On the worker, after a stop that could not wait: what was encoded is committed and
// said, and the process ends as the stop asked. The main thread, wherever it is, is
// not waited for: it may be blocked for good.
void Clip::EndHurried() {
  std::string why;
  if (failed()) {
    why = failure();
  } else if (written_ == 0) {
    why = "no frame was encoded before the stop";
  } else if (file_.Commit(&why)) {
    std::fprintf(stderr,
                 "quib: recorded %" PRIu64 " frames into %s; the stop could not wait for the rest, so it ends there\n",
                 written_, settings::Shown(shown()).c_str());
    hurried_end.load()(hurried_signal.load());
  }
  std::fprintf(stderr, "quib: no clip written into %s: %s\n", settings::Shown(shown()).c_str(),
               settings::Shown(why).c_str());
  hurried_end.load()(hurried_signal.load());
  std::abort();  // end() does not return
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
  bool committed = false;
  if (failed()) {
    why = failure();
  } else if (kept_ == 0) {
    why = "no frame was shown";
  } else if (written_ == 0) {
    why = "no frame was encoded in " + std::to_string(kFinishBoundSeconds) + " s";
  } else {
    committed = file_.Commit(&why);
  }
  worker_state.store(kNoWorker, std::memory_order_release);
  if (!committed && error) *error = why;
  return committed;  // else the file, begun and never put in place, goes with the clip
}

std::string Clip::shown() const { return shown_folder_ + file_.name(); }

// The clip of QUIB_RECORD, or of the record key, while it runs.
std::unique_ptr<Clip> clip;
bool clip_from_setting = false;
bool key_pressed = false;
bool failed = false;

// One line on standard error, unless -q leaves only the errors.
__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) {
  if (settings::Current().quiet) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
}

// A clip ready to take its first frame: the folder checked, the temporary created,
// the encoder's libraries loaded, its thread started. Null with the reason; *status
// 1 when what was missing was the system's (a thread, memory), else 2.
std::unique_ptr<Clip> Prepare(const std::string& folder, const std::string& name, const std::string& shown_folder,
                              settings::RecordFormat format, WholeFile::Taken taken, std::string* why_not,
                              int* status) {
  *status = 2;
  const ClipFormat clip_format = format;
  const int dir_fd = OpenFolderForFiles(folder, why_not);
  if (dir_fd < 0) return nullptr;
  if (!ClipFormatAvailable(clip_format, why_not)) {
    close(dir_fd);
    return nullptr;
  }
  std::unique_ptr<Clip> prepared;
  try {
    prepared = std::make_unique<Clip>(dir_fd, name, shown_folder, clip_format);
  } catch (const std::bad_alloc&) {
    close(dir_fd);
    *status = 1;
    *why_not = "no memory for the clip";
    return nullptr;
  }
  if (!prepared->Begin(taken, why_not)) return nullptr;
  if (!prepared->Launch(why_not)) {
    *status = 1;
    return nullptr;
  }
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
    int status = 0;
    if (kernel::MakeKeyFolder(key_folder, &made, &why_not)) {
      clip = Prepare(folder, name, folder + "/", format, WholeFile::Taken::NextFree, &why_not, &status);
    }
    if (clip) {
      clip_from_setting = false;
      SetTitleState(TitleState::Recording, true);
      if (!reasons.empty()) {
        std::fprintf(stderr, "quib: clip of frame %" PRIu64 " not in %s\n", frame_number,
                     settings::Shown(reasons).c_str());
      }
      if (!made.empty()) Say("quib: made %s for the clips\n", settings::Shown(made).c_str());
      Say("quib: recording from frame %" PRIu64 " into %s (Shift+F12 ends it)\n", frame_number,
          settings::Shown(clip->shown()).c_str());
      return;
    }
    reasons += (reasons.empty() ? "" : "; ") + folder + ": " + why_not;
  }
  NoteInTitle("can't record");
  std::fprintf(stderr, "quib: recording not started: %s\n", settings::Shown(reasons).c_str());
}

void Ended(const std::string& error) {
  SetTitleState(TitleState::Recording, false);
  NoteInTitle(error.empty() ? "clip saved" : "clip not saved");
  const std::string shown = settings::Shown(clip->shown());
  if (error.empty() && clip->cut_short()) {
    // Said even with -q: the clip is not what was asked.
    std::fprintf(stderr,
                 "quib: recorded %" PRIu64 " of %" PRIu64
                 " frames into %s: finishing it took over %d s, so it ends there\n",
                 clip->written(), clip->kept(), shown.c_str(), kFinishBoundSeconds);
  } else if (error.empty()) {
    std::string left_out;
    if (clip->dropped() > 0) {
      left_out = "; " + std::to_string(clip->dropped()) + " more were shown than the encoder could keep";
    }
    Say("quib: recorded %" PRIu64 " frames into %s%s\n", clip->kept(), shown.c_str(), left_out.c_str());
  } else {
    failed = true;
    std::fprintf(stderr, "quib: recording failed: %s: %s\n", shown.c_str(), settings::Shown(error).c_str());
  }
  clip.reset();
}

}  // namespace

int OpenRecording(const std::string& path, settings::RecordFormat format, const std::string& named,
                  std::string* error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string shown_folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string why_not;
  int status = 0;
  // A name the user gave is replaced, as a shell's > would.
  std::unique_ptr<Clip> prepared =
      Prepare(folder, name, shown_folder, format, WholeFile::Taken::Replace, &why_not, &status);
  if (!prepared) {
    *error = "quib: " + named + ": " + settings::Shown(why_not);
    return status;
  }
  clip = std::move(prepared);
  clip_from_setting = true;
  SetTitleState(TitleState::Recording, true);
  return 0;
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
  std::fprintf(stderr, "quib: recording stopped at frame %" PRIu64 ": %s: %s\n", frame_number,
               settings::Shown(clip->shown()).c_str(), settings::Shown(error).c_str());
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
  // However slow the encoder, the clip is committed within the bound: the ending's
  // grace is the clip's until then (user/signals.cpp asks FinishingRecordingInTime).
  finish_deadline.store(MonotonicNs() + int64_t{kFinishBoundSeconds} * 1000000000, std::memory_order_release);
  std::string error;
  if (clip->kept() == 0) {  // the run ended before its first frame: nothing to keep
    clip->Finish(&error);
    Say("quib: no clip written into %s: no frame was shown\n", settings::Shown(clip->shown()).c_str());
    SetTitleState(TitleState::Recording, false);
    clip.reset();
  } else {
    if (!clip->Finish(&error) && error.empty()) error = "unknown";
    Ended(error);
  }
  finish_deadline.store(0, std::memory_order_release);
}

bool RecordingFailed() { return failed; }

bool HurryRecording(void (*end)(int), int signal) {
  hurried_end.store(end, std::memory_order_release);
  hurried_signal.store(signal, std::memory_order_release);
  int encoding = kEncoding;
  if (worker_state.compare_exchange_strong(encoding, kHurried, std::memory_order_acq_rel)) return true;
  return encoding == kCommitting;
}

void StopTakingFrames() {
  int64_t none = 0;
  stopped_at.compare_exchange_strong(none, MonotonicNs(), std::memory_order_acq_rel);
}

bool ClipBeingEncoded() { return worker_state.load(std::memory_order_acquire) == kEncoding; }

bool FinishingRecordingInTime() {
  const int64_t deadline = finish_deadline.load(std::memory_order_acquire);
  return deadline != 0 && MonotonicNs() < deadline + kCommitSeconds * 1000000000;
}

}  // namespace video
