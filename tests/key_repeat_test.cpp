// A held key's repeats on Wayland, where the client times them from the compositor's
// rate and delay.
#include "video/wayland/key_repeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using video::KeyRepeat;

constexpr int64_t kMs = 1000000;

// The repeats Due gives when asked at each of the times, as (time, key).
struct Asked {
  int64_t at_ms;
  bool due;
  uint32_t key;
};

void Expect(KeyRepeat& repeat, const std::vector<Asked>& asks) {
  for (const Asked& ask : asks) {
    uint32_t key = 0;
    EXPECT_EQ(repeat.Due(ask.at_ms * kMs, &key), ask.due) << "at " << ask.at_ms << " ms";
    if (ask.due) {
      EXPECT_EQ(key, ask.key) << "at " << ask.at_ms << " ms";
    }
  }
}

TEST(KeyRepeat, AHeldKeyRepeatsAfterTheDelayAtTheRate) {
  KeyRepeat repeat;
  repeat.SetRate(40, 400);  // weston's: every 25 ms after 400 ms
  repeat.Press(30, 1000 * kMs);
  EXPECT_EQ(repeat.due_ns(), 1400 * kMs);
  Expect(repeat, {{1000, false, 0},
                  {1399, false, 0},
                  {1400, true, 30},
                  {1400, false, 0},
                  {1424, false, 0},
                  {1425, true, 30},
                  {1450, true, 30},
                  {1460, false, 0},
                  {1475, true, 30}});
}

TEST(KeyRepeat, ReleasingTheHeldKeyEndsItsRepeatsAndAnotherKeysDoNot) {
  KeyRepeat repeat;
  repeat.SetRate(40, 400);
  repeat.Press(30, 0);
  repeat.Press(31, 100 * kMs);  // the later press repeats, from its own time
  repeat.Release(30);           // the first key's release leaves it repeating
  Expect(repeat, {{450, false, 0}, {500, true, 31}});
  repeat.Release(31);
  EXPECT_EQ(repeat.due_ns(), -1);
  Expect(repeat, {{1000, false, 0}, {5000, false, 0}});
}

TEST(KeyRepeat, ALateCallGivesOneRepeatNotEveryOneMissed) {
  KeyRepeat repeat;
  repeat.SetRate(40, 400);
  repeat.Press(30, 0);
  // Stopped for a second: one repeat, then the rate again from then.
  Expect(repeat, {{1400, true, 30}, {1401, false, 0}, {1424, false, 0}, {1425, true, 30}});
}

TEST(KeyRepeat, NothingRepeatsAtRateZeroAfterTheKeyboardGoesOrTheRateChanges) {
  struct Case {
    const char* what;
    void (*after_press)(KeyRepeat&);
  };
  const Case cases[] = {
      {"rate 0 (the compositor's keys never repeat)", [](KeyRepeat& r) { r.SetRate(0, 400); }},
      {"the keyboard left the window", [](KeyRepeat& r) { r.Stop(); }},
      {"a new rate", [](KeyRepeat& r) { r.SetRate(20, 200); }},
  };
  for (const Case& c : cases) {
    KeyRepeat repeat;
    repeat.SetRate(40, 400);
    repeat.Press(30, 0);
    c.after_press(repeat);
    uint32_t key = 0;
    EXPECT_FALSE(repeat.Due(10000 * kMs, &key)) << c.what;
    EXPECT_EQ(repeat.due_ns(), -1) << c.what;
  }
  KeyRepeat never;
  never.SetRate(0, 400);
  never.Press(30, 0);
  uint32_t key = 0;
  EXPECT_FALSE(never.Due(10000 * kMs, &key)) << "a press at rate 0";
}

}  // namespace
