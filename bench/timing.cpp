/*
 * Times intervals with a steady clock that never steps back, and takes medians by sorting its own
 * copy.
 */
#include "bench/timing.h"

#include <algorithm>
#include <chrono>

namespace bench {

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  // For 1, 2, 4, 10 mid is 2, giving (2 + 4) / 2 = 3.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace bench
