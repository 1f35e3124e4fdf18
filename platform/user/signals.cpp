// SIGINT, SIGTERM, SIGHUP and SIGQUIT become WM_CLOSE for the process window. The
// handler only sets a flag and writes a byte to a pipe; the queue does the rest on the
// main thread. The pipe stays readable until the queue takes the signal, so every wait
// that polls it (the refresh tick, the message wait, a message box) ends at once.
//
// A main thread blocked where no wait polls the pipe (inside Xlib, on a server that
// was stopped or never answers) would never take it, so a stop escalates: the first
// signal also sets an alarm, and if the queue has not taken the close request when it
// rings (a second), or when the ending it started is still not over two seconds after
// that, or at once on a second signal, the process ends by the signal's own default
// action, the status a shell expects of it. Captured files are renamed onto their
// names only when whole, so this leaves none torn.
//
// A clip is never lost to that: while the ending finishes one, the grace is the
// clip's (video::kFinishBoundSeconds and the moment its commit takes), and a stop
// that can't wait (a second one, or an ending that never came) hurries it: what was
// encoded is committed and said on the clip's own thread, which then ends the
// process by the signal; past kHurryGraceSeconds more the process ends regardless.
// The first's signal again within half a second is that same stop: `timeout`
// signals its child and then the child's group, a terminal's hang-up reaches every
// process of it, a shell's kill may name the group.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <csignal>
#include <cstdint>

#include "user/host.h"
#include "user/window_manager.h"
#include "video/record/recording.h"

namespace user {
namespace {

// The close request's grace, then the grace of the ending it started.
constexpr unsigned kTakeGraceSeconds = 1;
constexpr unsigned kEndingGraceSeconds = 2;
// A hurried clip still has one frame to end, its container's end and the commit to
// make: on a loaded core a frame of a WebM at scale 4 alone can take seconds.
constexpr unsigned kHurryGraceSeconds = 10;
// Signals sent together arrive microseconds apart, or as far apart as a loaded
// machine keeps the sender from its second kill(); Ctrl+C pressed twice is slower.
constexpr int64_t kTogetherNs = 500000000;
constexpr int64_t kClipFlipNs = int64_t{video::kFinishBoundSeconds} * 1000000000;
constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t signal_pending = 0;  // a close request not yet posted
volatile sig_atomic_t first_signal = 0;    // the stop's signal; 0 until one came
volatile sig_atomic_t close_taken = 0;     // the queue posted the close request
volatile sig_atomic_t hurried = 0;         // a clip was asked to commit what it has
int64_t first_signal_ns = 0;               // when the stop came (CLOCK_MONOTONIC), the handlers' alone
int wake_pipe[2] = {-1, -1};

// The signal's default action, from inside a handler: only async-signal-safe calls.
[[noreturn]] void EndBy(int signal) {
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  sigset_t just_it;
  sigemptyset(&just_it);
  sigaddset(&just_it, signal);
  sigprocmask(SIG_UNBLOCK, &just_it, nullptr);
  raise(signal);
  _exit(128 + signal);  // a default action that does not end (none of these)
}

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A stop that can't wait: the clip being recorded commits what it has and then ends
// the process by the signal; without one, the process ends now.
void EndSoon(int signal) {
  if (!hurried && video::HurryRecording(&EndBy, signal)) {
    hurried = 1;
    alarm(kHurryGraceSeconds);
    return;
  }
  EndBy(signal);
}

void OnStop(int signal) {
  if (first_signal != 0) {
    if (signal == first_signal && MonotonicNs() - first_signal_ns < kTogetherNs) return;  // the same stop, said twice
    EndSoon(signal);
    return;
  }
  first_signal = signal;
  video::StopTakingFrames();
  first_signal_ns = MonotonicNs();
  signal_pending = 1;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
  }
  alarm(kTakeGraceSeconds);
}

void OnAlarm(int) {
  if (first_signal == 0) EndBy(SIGALRM);  // not a stop's alarm: SIGALRM as it was
  // A clip's ending has a bound of its own; so has a flip held by its encoder before
  // the close request is taken. Look again in a second.
  const bool clip_flip = video::ClipBeingEncoded() && MonotonicNs() - first_signal_ns < kClipFlipNs;
  if (!hurried && (video::FinishingRecordingInTime() || clip_flip)) {
    alarm(1);
    return;
  }
  EndSoon(first_signal);
}

void Arm(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // The alarm and the stops keep out of each other's way: each handler reads what
  // the others write.
  for (const int stop : kStops) sigaddset(&action.sa_mask, stop);
  sigaddset(&action.sa_mask, SIGALRM);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  for (const int stop : kStops) Arm(stop, OnStop);
  Arm(SIGALRM, OnAlarm);
  // A write to a closed pipe (standard error into `head -0`) fails with EPIPE instead
  // of ending the demo.
  signal(SIGPIPE, SIG_IGN);
  // Under a file-size limit a capture write past it must fail with EFBIG, which stops
  // capture, rather than end the demo.
  signal(SIGXFSZ, SIG_IGN);
}

int SignalWakeFd() { return wake_pipe[0]; }

bool TakeSignal() {
  if (!signal_pending) return false;
  // A close request only means something once the window exists; until then the
  // signal stays pending and is delivered as soon as it does. A window that is gone
  // already is a run that is ending: there is nothing left to close.
  HWND window = ProcessWindow();
  if (!window) return false;
  const bool open = LookupWindow(window) != nullptr;
  signal_pending = 0;
  char drain[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
  if (!close_taken) {
    close_taken = 1;
    alarm(kEndingGraceSeconds);
  }
  if (open) PostHostMessage(WM_CLOSE, 0, 0);
  return open;
}

}  // namespace user
