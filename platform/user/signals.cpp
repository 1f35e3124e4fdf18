// SIGINT, SIGTERM, SIGHUP and SIGQUIT become WM_CLOSE for the process window. The
// handler only sets a flag and writes a byte to a pipe; the queue does the rest on the
// main thread. The pipe stays readable until the queue takes the signal, so every wait
// that polls it (the refresh tick, the message wait, a message box) ends at once.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "user/host.h"
#include "user/window_manager.h"

namespace user {
namespace {

volatile sig_atomic_t signal_pending = 0;
int wake_pipe[2] = {-1, -1};

void OnSignal(int) {
  signal_pending = 1;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
  }
}

}  // namespace

void InstallSignalHandlers() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int close_request : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(close_request, &action, nullptr);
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
  // signal stays pending and is delivered as soon as it does.
  HWND window = ProcessWindow();
  if (!LookupWindow(window)) return false;
  signal_pending = 0;
  char drain[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
  PostHostMessage(WM_CLOSE, 0, 0);
  return true;
}

}  // namespace user
