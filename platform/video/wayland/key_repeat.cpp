// A held key's repeats, timed from the compositor's rate and delay.
#include "video/wayland/key_repeat.h"

namespace video {

// Holds one key and its next due time, -1 when idle: a press sets it if repeats are on, and each
// repeat taken moves it on.
void KeyRepeat::SetRate(int32_t rate, int32_t delay_ms) {
  interval_ns_ = rate > 0 ? 1000000000 / rate : 0;
  delay_ns_ = delay_ms > 0 ? int64_t{delay_ms} * 1000000 : 0;
  due_ns_ = -1;
}

void KeyRepeat::Press(uint32_t key, int64_t now_ns) {
  if (interval_ns_ == 0) return;
  key_ = key;
  due_ns_ = now_ns + delay_ns_;
}

void KeyRepeat::Release(uint32_t key) {
  if (key == key_) due_ns_ = -1;
}

bool KeyRepeat::Due(int64_t now_ns, uint32_t* key) {
  if (due_ns_ < 0 || now_ns < due_ns_) return false;
  // At a 40 ms interval, a repeat due at 100 and taken at 110 leaves 140; taken at 150, 190.
  due_ns_ = now_ns - due_ns_ >= interval_ns_ ? now_ns + interval_ns_ : due_ns_ + interval_ns_;
  *key = key_;
  return true;
}

}  // namespace video
