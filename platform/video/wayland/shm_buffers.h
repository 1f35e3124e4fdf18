// The window's pixels: two or three wl_shm buffers of 32-bit XRGB, each in shared
// memory of its own. The compositor holds a buffer from its commit until it sends
// wl_buffer.release; one it holds is never written, so a flip takes a free one, and
// a third is made only when both others are held.
#pragma once

#include <cstdint>
#include <string>

struct wl_buffer;
struct wl_shm;

namespace video {

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  size_t bytes = 0;
  bool held = false;  // committed, and not yet released by the compositor
  // What the buffer holds outside the picture is black for this picture's place:
  // set by the output once it has painted the bars.
  int painted_x = -1, painted_y = -1, painted_w = -1, painted_h = -1;
};

class ShmBuffers {
 public:
  static constexpr int kMost = 3;

  explicit ShmBuffers(wl_shm* shm) : shm_(shm) {}
  ~ShmBuffers();
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  // A buffer of that size the compositor does not hold, made when there is none
  // (buffers of another size are let go as soon as they are free). Null when all
  // three are held (the flip shows nothing new), or, with the reason in *why_not,
  // when the memory can't be had.
  ShmBuffer* Free(int width, int height, std::string* why_not);
  // The compositor took the buffer (it is committed).
  static void Held(ShmBuffer* buffer) { buffer->held = true; }

 private:
  bool Make(ShmBuffer* slot, int width, int height, std::string* why_not);
  static void Drop(ShmBuffer* slot);

  wl_shm* shm_;
  ShmBuffer slots_[kMost];
};

}  // namespace video
