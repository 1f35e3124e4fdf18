// A held key's repeats. The Wayland compositor sends only presses and releases, and
// how fast a held key repeats (wl_keyboard.repeat_info): the client repeats it itself.
#pragma once

#include <cstdint>

namespace video {

class KeyRepeat {
 public:
  // rate: repeats a second (0 or less: keys never repeat); delay_ms: from the press
  // to the first repeat. A key held now stops repeating.
  void SetRate(int32_t rate, int32_t delay_ms);
  // A key pressed that the layout repeats; it replaces the one held before.
  void Press(uint32_t key, int64_t now_ns);
  // A key released: its repeats end, another key's go on.
  void Release(uint32_t key);
  // The window lost the keyboard: nothing repeats.
  void Stop() { due_ns_ = -1; }
  // When the next repeat is due, on the monotonic clock; -1 for never.
  int64_t due_ns() const { return due_ns_; }
  // The held key, when a repeat is due at now_ns. A call late by more than an
  // interval (a stopped process, a busy machine) gives one repeat, not every one missed.
  bool Due(int64_t now_ns, uint32_t* key);

 private:
  int64_t interval_ns_ = 0;  // 0: no repeats
  int64_t delay_ns_ = 0;
  uint32_t key_ = 0;
  int64_t due_ns_ = -1;
};

}  // namespace video
