// The benchmark's clock, and medians.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// Nanoseconds on the monotonic clock.
int64_t Now();
// The median of the values (the mean of the middle two for an even count).
double Median(std::vector<double> values);

}  // namespace bench
