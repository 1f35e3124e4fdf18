// When the process's limits keep the GL driver from being loaded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "video/sdl/guard/gl_limits.h"

namespace {

// Checks which reason LimitsRuleOutGl gives for pairs of address-space and stack limits, with and
// without a shortage of threads.
TEST(GlLimits, LimitsThatRuleOutTheGlDriver) {
  constexpr unsigned long long kNone = RLIM_INFINITY, kMiB = 1024 * 1024;
  constexpr const char* kThreads = "a limit on threads (ulimit -u, or a pids cgroup)";
  // A stack of exactly 1 MiB passes and one byte less does not. When several limits apply, one
  // reason is given: 600 MiB of address space is reported ahead of both a 32 KiB stack and short
  // threads.
  const struct {
    unsigned long long address, stack;
    bool threads_short;
    const char* why;
  } cases[] = {
      {kNone, kNone, false, ""},
      {kNone, 8 * kMiB, false, ""},
      {kNone, kMiB, false, ""},
      {kNone, kMiB - 1, false, "a stack limit under 1 MB (ulimit -s)"},
      {kNone, 32 * 1024, false, "a stack limit under 1 MB (ulimit -s)"},
      {64ull * 1024 * kMiB, kNone, false, "an address-space limit (ulimit -v)"},
      {600 * kMiB, 32 * 1024, false, "an address-space limit (ulimit -v)"},
      {kNone, kNone, true, kThreads},
      {kNone, 8 * kMiB, true, kThreads},
      {600 * kMiB, kNone, true, "an address-space limit (ulimit -v)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.address) + " bytes of address space, " + std::to_string(c.stack) + " of stack" +
                 (c.threads_short ? ", threads short" : ""));
    // The thread shortage is passed in as a flag, so the cases do not depend on the limits of the
    // machine running them.
    EXPECT_EQ(video::LimitsRuleOutGl(c.address, c.stack, c.threads_short), c.why);
  }
}

}  // namespace
