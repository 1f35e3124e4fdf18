/*
 * Launches the executable as a child process, collects what it prints and how it ended, and gives
 * tests scratch folders and small text helpers. A run builds the environment first, then the pipes
 * and the command line, spawns the child, and reads both pipes until they close or the deadline
 * passes. The child is then reaped, and its wait status fills the result. A failed spawn comes
 * back in the RunResult too, with exit_code still -1.
 */
#include "support/run_quib.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

namespace quibtest {
namespace {

// The names carry their equals sign, so PATH= matches PATH=/bin but not PATHS=/bin.
bool Inherited(const char* entry) {
  for (const char* name :
       {"PATH=", "HOME=", "LANG=", "LC_ALL=", "TMPDIR=", "ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

}  // namespace

RunResult RunQuib(const std::vector<std::string>& environment, double timeout_s) {
  RunOptions options;
  options.environment = environment;
  options.timeout_s = timeout_s;
  return RunQuib(options);
}

RunResult RunQuib(const RunOptions& options) {
  RunResult result;
  // CTest runs the unit group with QUIB_TEST_GROUP=unit: a test that starts the
  // executable belongs to the end-to-end group instead (tests/CMakeLists.txt).
  const char* group = std::getenv("QUIB_TEST_GROUP");
  if (group && std::string_view(group) == "unit") {
    ADD_FAILURE() << "a test labelled unit runs the executable; name its suite in an end-to-end group";
    return result;
  }
  const double timeout_s = options.timeout_s;
  std::vector<std::string> env;
  // A variable the case gives replaces the inherited one.
  const auto given = [&](const char* entry) {
    const std::string_view name(entry, std::strcspn(entry, "=") + 1);
    return std::any_of(options.environment.begin(), options.environment.end(),
                       [&](const std::string& e) { return e.starts_with(name); });
  };
  for (char** e = environ; *e; ++e) {
    if (Inherited(*e) && !given(*e)) env.emplace_back(*e);
  }
  env.insert(env.end(), options.environment.begin(), options.environment.end());
  const bool own_config = std::any_of(options.environment.begin(), options.environment.end(),
                                      [](const std::string& e) { return e.starts_with("XDG_CONFIG_HOME="); });
  if (!own_config) env.emplace_back("XDG_CONFIG_HOME=" QUIB_SOURCE_DIR "/tests/no-such-folder");
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  // The pointers lead into the strings of env, so env must not grow or change from here until the
  // spawn.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Close-on-exec shuts the pipes' own descriptors in the child, while the copies made here on 1
  // and 2 stay open across the exec.
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> command = options.wrapper;
  command.emplace_back(QUIB_BINARY);
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (auto& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or the reads would not see end of file after the child
  // exits and the loop would run to the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.standard_error = std::string("spawn failed: ") + std::strerror(spawned);
    return result;
  }

  // Set before while_running is called, so time spent in the callback counts against the limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  if (options.while_running) options.while_running(pid);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_pipes = 2;
  while (open_pipes > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // A timeout or an interrupting signal goes back to the top, where the time left is worked out
    // again.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A pipe may report POLLHUP alone once its writers are gone; it is read all the same, as the
      // 0 from read is what closes it here.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      } else {
        (i == 0 ? result.standard_output : result.standard_error).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  // Needed after the kill as well, so that no zombie is left.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quib-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place; if it fails, path_ stays empty and the destructor
  // removes nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Frame(unsigned long long number) const {
  char name[32];
  // Frame 7 gives /000007.png; a 64-bit number has at most 20 digits, and with slash, suffix and
  // final zero takes 26 of the 32 bytes.
  std::snprintf(name, sizeof name, "/%06llu.png", number);
  return path_ + name;
}

// Text of a, newline, newline, b gives a, an empty line and b; a newline at the end adds no empty
// line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace quibtest
