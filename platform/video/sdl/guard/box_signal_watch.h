// A signal while a modal message box is up. SDL shows the box from a child
// process and waits for that child, so the demo would only see the signal once the
// user dismissed the box. While one of these watches lives, a signal ends the box's
// process instead: SDL returns as if the box was closed, and the demo goes on to end.
// (Where SDL shows its box in the process itself there is no child to end, and the
// signal waits for the user as before.) The box's process ends with quib, and by
// default on the signals that end quib: nothing leaves it orphaned on the screen.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <thread>
#include <vector>

namespace video {

class BoxSignalWatch {
 public:
  // Call on the thread that shows the box, just before it does; wake_fd becomes
  // readable when a signal arrives (no watch when it is -1).
  explicit BoxSignalWatch(int wake_fd);
  ~BoxSignalWatch();
  BoxSignalWatch(const BoxSignalWatch&) = delete;
  BoxSignalWatch& operator=(const BoxSignalWatch&) = delete;

  // Ends the watch; true when a signal closed the box.
  bool Stop();

 private:
  void Watch();
  std::vector<pid_t> Children() const;

  int wake_fd_;
  pid_t thread_id_;
  std::vector<pid_t> children_before_;  // not the box's: left alone
  int stop_pipe_[2] = {-1, -1};
  std::atomic<bool> closed_by_signal_{false};
  std::thread watcher_;
};

}  // namespace video
