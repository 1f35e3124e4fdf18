// Whether the address-space and stack limits leave the GL driver room to load.
#include "video/sdl/gl_limits.h"

#include <sys/resource.h>

namespace video {
namespace {

// Below this Mesa's compiler overflows the main thread's stack (it got by with 64 KB
// and crashed at 32 KB when measured); the default is 8 MB.
constexpr unsigned long long kStackGlNeeds = 1024 * 1024;

unsigned long long Limit(int resource) {
  rlimit limit;
  if (getrlimit(resource, &limit) != 0) return RLIM_INFINITY;
  return limit.rlim_cur;
}

}  // namespace

std::string LimitsRuleOutGl(unsigned long long address_limit_bytes, unsigned long long stack_limit_bytes) {
  if (address_limit_bytes != RLIM_INFINITY) return "an address-space limit (ulimit -v)";
  if (stack_limit_bytes != RLIM_INFINITY && stack_limit_bytes < kStackGlNeeds)
    return "a stack limit under 1 MB (ulimit -s)";
  return "";
}

std::string LimitsRuleOutGl() { return LimitsRuleOutGl(Limit(RLIMIT_AS), Limit(RLIMIT_STACK)); }

}  // namespace video
