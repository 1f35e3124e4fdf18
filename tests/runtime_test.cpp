#include "kernel/runtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

#if defined(__x86_64__) || defined(__i386__)
// x87 arithmetic rounds to the precision the control word selects.
bool SmallStepSurvives() {
  volatile long double one = 1.0L;
  volatile long double step = std::ldexp(1.0L, -60);
  volatile long double sum = one + step;
  return sum != one;
}

TEST(Runtime, PrecisionControlRoundsToDoubleMantissas) {
  EXPECT_EQ(_controlfp(_PC_64, _MCW_PC), _PC_64);
  EXPECT_TRUE(SmallStepSurvives()) << "a 64-bit mantissa keeps 2^-60";
  EXPECT_EQ(_controlfp(_PC_53, _MCW_PC), _PC_53);
  EXPECT_FALSE(SmallStepSurvives()) << "a 53-bit mantissa drops it";
  EXPECT_EQ(_controlfp(0, 0), _PC_53) << "a zero mask only reads";
  _controlfp(_PC_64, _MCW_PC);  // the host's default again
}
#endif

}  // namespace
