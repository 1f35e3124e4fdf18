// Runs the real executable as a user would, with settings in its environment.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace quibtest {

struct RunResult {
  int exit_code = -1;      // the process's exit status; -1 when it didn't exit by itself
  int signal = 0;          // the signal that ended it, if any
  bool timed_out = false;  // killed after the time limit
  std::string standard_error;
  std::string standard_output;
};

// Starts build/quib with the given NAME=VALUE settings added to a clean environment
// (no QUIB_ variable nor display of the caller's leaks in, and no settings file of the
// caller's is found: XDG_CONFIG_HOME names a folder that does not exist unless the
// test gives one), waits up to timeout_s.
RunResult RunQuib(const std::vector<std::string>& environment, double timeout_s = 60);

struct RunOptions {
  std::vector<std::string> environment;  // NAME=VALUE, as for RunQuib
  std::vector<std::string> arguments;    // after the program's name
  double timeout_s = 60;
  // A command the executable runs under, its arguments first ("prlimit", "--fsize=0").
  std::vector<std::string> wrapper;
  // Called once the process started, while it runs (to send it signals, say).
  std::function<void(pid_t pid)> while_running;
};
RunResult RunQuib(const RunOptions& options);

// A fresh, empty folder that is removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // DIR/NNNNNN.png for a captured frame.
  std::string Frame(unsigned long long number) const;

 private:
  std::string path_;
};

// Lines of text, split at newlines (a last line without newline counts too).
std::vector<std::string> Lines(const std::string& text);

// How many entries the folder holds.
size_t FilesIn(const std::string& dir);

}  // namespace quibtest
