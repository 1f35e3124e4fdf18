// Counts the program's operator new calls: quib-bench replaces the global allocation
// functions with counting ones, so a frame that allocates shows up.
#pragma once

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench
