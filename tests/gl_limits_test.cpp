// When the process's limits keep the GL driver from being loaded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "video/sdl/gl_limits.h"

namespace {

TEST(GlLimits, LimitsThatRuleOutTheGlDriver) {
  constexpr unsigned long long kNone = RLIM_INFINITY, kMiB = 1024 * 1024;
  const struct {
    unsigned long long address, stack;
    const char* why;
  } cases[] = {
      {kNone, kNone, ""},
      {kNone, 8 * kMiB, ""},
      {kNone, kMiB, ""},
      {kNone, kMiB - 1, "a stack limit under 1 MB (ulimit -s)"},
      {kNone, 32 * 1024, "a stack limit under 1 MB (ulimit -s)"},
      {64ull * 1024 * kMiB, kNone, "an address-space limit (ulimit -v)"},
      {600 * kMiB, 32 * 1024, "an address-space limit (ulimit -v)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.address) + " bytes of address space, " + std::to_string(c.stack) + " of stack");
    EXPECT_EQ(video::LimitsRuleOutGl(c.address, c.stack), c.why);
  }
}

}  // namespace
