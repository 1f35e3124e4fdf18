// Whether the GL driver may be loaded under this process's limits. It does not fail
// under tight ones, it crashes: it reserves address space freely (the shader
// compiler's code and its threads' stacks) and compiles on the caller's stack, and an
// allocation that fails on the way ends in a null dereference inside it; and a
// thread it can't start hangs it for good. So under an address-space limit, a stack
// limit below what it needs, or a limit on threads that leaves fewer than it starts,
// no renderer is made and the window's surface presents instead.
#pragma once

#include <string>

namespace video {

// Why limits like these rule the GL driver out ("an address-space limit (ulimit
// -v)"), or empty when they don't; each as getrlimit gives it (RLIM_INFINITY: none),
// and whether fewer threads can be had than the driver starts.
std::string LimitsRuleOutGl(unsigned long long address_limit_bytes, unsigned long long stack_limit_bytes,
                            bool threads_short);
// The same for this process's own limits: the threads are counted by starting as
// many as the driver would (one a processor, or LP_NUM_THREADS, and a few more).
std::string LimitsRuleOutGl();

}  // namespace video
