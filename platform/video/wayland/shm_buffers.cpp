// The window's wl_shm buffers: memfd memory, one pool and one buffer each.
#include "video/wayland/shm_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace video {
namespace {

void Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->held = false; }

const wl_buffer_listener kBufferListener = {Released};

}  // namespace

ShmBuffers::~ShmBuffers() {
  for (ShmBuffer& slot : slots_) Drop(&slot);
}

void ShmBuffers::Drop(ShmBuffer* slot) {
  if (slot->buffer) wl_buffer_destroy(slot->buffer);
  if (slot->pixels) munmap(slot->pixels, slot->bytes);
  *slot = ShmBuffer{};
}

ShmBuffer* ShmBuffers::Free(int width, int height, std::string* why_not) {
  why_not->clear();
  ShmBuffer* empty = nullptr;
  ShmBuffer* found = nullptr;
  for (ShmBuffer& slot : slots_) {
    // One of another size is of no more use once the compositor let it go.
    if (slot.buffer && !slot.held && (slot.width != width || slot.height != height)) Drop(&slot);
    if (!slot.buffer) {
      if (!empty) empty = &slot;
    } else if (!slot.held && !found) {
      found = &slot;
    }
  }
  if (found) return found;
  // A second buffer is made at once, a third only while two are held.
  if (!empty) return nullptr;
  if (!Make(empty, width, height, why_not)) return nullptr;
  return empty;
}

bool ShmBuffers::Make(ShmBuffer* slot, int width, int height, std::string* why_not) {
  const int stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  const int fd = memfd_create("quib-wayland", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    *why_not = std::string("memfd_create failed: ") + std::strerror(errno);
    return false;
  }
  // posix_fallocate, not ftruncate: memory that can't be had fails here, not as a
  // SIGBUS in the first frame's write.
  const int allocated = posix_fallocate(fd, 0, static_cast<off_t>(bytes));
  if (allocated != 0) {
    *why_not = "a " + std::to_string(width) + "x" + std::to_string(height) +
               " buffer can't be allocated: " + std::strerror(allocated);
    close(fd);
    return false;
  }
  void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    *why_not = std::string("mmap of a window buffer failed: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);  // the compositor has its own descriptor now
  slot->buffer = buffer;
  slot->pixels = static_cast<uint8_t*>(pixels);
  slot->width = width;
  slot->height = height;
  slot->stride = stride;
  slot->bytes = bytes;
  slot->held = false;
  wl_buffer_add_listener(buffer, &kBufferListener, slot);
  return true;
}

}  // namespace video
