// Whether the address-space, stack and thread limits leave the GL driver room to load.
#include "video/sdl/guard/gl_limits.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace video {
namespace {

// Below this Mesa's compiler overflows the main thread's stack (it got by with 64 KB
// and crashed at 32 KB when measured); the default is 8 MB.
constexpr unsigned long long kStackGlNeeds = 1024 * 1024;
// llvmpipe starts one rasteriser thread a processor (LP_NUM_THREADS says otherwise),
// and a thread it can't start hangs it for good: on 15 processors a limit of 16
// threads for the user hung it, 17 did not. This many more than its own, to spare.
constexpr unsigned kThreadsToSpare = 4;

unsigned long long Limit(int resource) {
  rlimit limit;
  if (getrlimit(resource, &limit) != 0) return RLIM_INFINITY;
  return limit.rlim_cur;
}

unsigned ThreadsGlNeeds() {
  const char* asked = std::getenv("LP_NUM_THREADS");
  char* end = nullptr;
  const long threads = asked ? std::strtol(asked, &end, 10) : -1;
  if (asked && end != asked && *end == '\0' && threads >= 0 && threads < 1024)
    return static_cast<unsigned>(threads) + kThreadsToSpare;
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<unsigned>(processors > 0 && processors < 1024 ? processors : 1) + kThreadsToSpare;
}

void* WaitForRelease(void* release_fd) {
  char byte;
  [[maybe_unused]] const ssize_t ignored = read(*static_cast<int*>(release_fd), &byte, 1);
  return nullptr;
}

// Whether `count` more threads can be had at once. RLIMIT_NPROC counts every thread
// of the user's, and a pids cgroup every task of the group, neither of which the
// process can read as a number: starting them, each on a small stack, is the one
// measure both answer to.
bool ThreadsToBeHad(unsigned count) {
  int release[2];
  if (pipe(release) != 0) return true;  // no answer: the limits that can be read decide
  pthread_attr_t small;
  pthread_attr_init(&small);
  pthread_attr_setstacksize(&small, 64 * 1024);
  std::vector<pthread_t> started;
  started.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &small, WaitForRelease, &release[0]) != 0) break;
    started.push_back(thread);
  }
  pthread_attr_destroy(&small);
  close(release[1]);  // every read returns
  for (pthread_t thread : started) pthread_join(thread, nullptr);
  close(release[0]);
  return started.size() == count;
}

}  // namespace

std::string LimitsRuleOutGl(unsigned long long address_limit_bytes, unsigned long long stack_limit_bytes,
                            bool threads_short) {
  if (address_limit_bytes != RLIM_INFINITY) return "an address-space limit (ulimit -v)";
  if (stack_limit_bytes != RLIM_INFINITY && stack_limit_bytes < kStackGlNeeds)
    return "a stack limit under 1 MB (ulimit -s)";
  if (threads_short) return "a limit on threads (ulimit -u, or a pids cgroup)";
  return "";
}

std::string LimitsRuleOutGl() {
  const unsigned long long address = Limit(RLIMIT_AS), stack = Limit(RLIMIT_STACK);
  // The probe only where the cheaper answers leave the driver in.
  if (!LimitsRuleOutGl(address, stack, false).empty()) return LimitsRuleOutGl(address, stack, false);
  return LimitsRuleOutGl(address, stack, !ThreadsToBeHad(ThreadsGlNeeds()));
}

}  // namespace video
