// A signal ends a modal message box that SDL shows from a child process.
#include "video/sdl/guard/box_signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace video {
namespace {

// While a watch lives: this process, whose box SDL forks.
std::atomic<pid_t> box_parent{0};

// In the box's process, just forked: it ends with the thread that shows the box,
// however that ends (a signal quib doesn't handle, SIGKILL), and by default on the
// signals that end quib, rather than note them through quib's handlers.
void OnForkChild() {
  const pid_t parent = box_parent.load();
  if (parent == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);  // it ended before the line above
  for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM}) signal(stop, SIG_DFL);
}

}  // namespace

BoxSignalWatch::BoxSignalWatch(int wake_fd) : wake_fd_(wake_fd), thread_id_(gettid()) {
  [[maybe_unused]] static const bool registered = pthread_atfork(nullptr, nullptr, OnForkChild) == 0;
  box_parent = getpid();
  children_before_ = Children();
  if (wake_fd_ < 0 || pipe2(stop_pipe_, O_CLOEXEC) != 0) return;
  try {
    watcher_ = std::thread(&BoxSignalWatch::Watch, this);
  } catch (const std::system_error&) {
    // No thread to be had (a memory limit): the box waits for the user as it would
    // without a watch.
    for (int& fd : stop_pipe_) {
      close(fd);
      fd = -1;
    }
  }
}

BoxSignalWatch::~BoxSignalWatch() { Stop(); }

bool BoxSignalWatch::Stop() {
  box_parent = 0;
  if (watcher_.joinable()) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(stop_pipe_[1], &byte, 1);
    watcher_.join();
  }
  for (int& fd : stop_pipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  return closed_by_signal_;
}

// The processes the box's thread started, as the kernel lists them.
std::vector<pid_t> BoxSignalWatch::Children() const {
  std::ifstream list("/proc/self/task/" + std::to_string(thread_id_) + "/children");
  std::vector<pid_t> children;
  for (pid_t pid; list >> pid;) children.push_back(pid);
  return children;
}

// Waits for a signal (its pipe stays readable until the queue takes it) or the stop.
// From the signal on, the box's process is killed (it has this process's handlers, so
// a SIGTERM would only be noted there), and looked for again every few
// milliseconds until the stop: the signal may come before SDL has started it.
void BoxSignalWatch::Watch() {
  pollfd fds[2] = {{stop_pipe_[0], POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  bool signalled = false;
  while (true) {
    const int ready = poll(fds, signalled ? 1 : 2, signalled ? 10 : -1);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && (fds[0].revents & POLLIN)) return;
    if (ready > 0 && !signalled && (fds[1].revents & POLLIN)) signalled = true;
    if (!signalled) continue;
    for (pid_t child : Children()) {
      if (std::find(children_before_.begin(), children_before_.end(), child) != children_before_.end()) continue;
      if (kill(child, SIGKILL) == 0) closed_by_signal_ = true;
    }
  }
}

}  // namespace video
