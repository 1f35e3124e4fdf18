/*
 * Holds a fuzz input in an anonymous memory file, so that code wanting a path can open it.
 */
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

MemoryFile::MemoryFile(const uint8_t* data, size_t size) {
  fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd_ < 0) Fail("fuzz", "memfd_create");
  size_t done = 0;
  while (done < size) {
    // A write may take fewer bytes than asked.
    const ssize_t n = write(fd_, data + done, size - done);
    if (n <= 0) Fail("fuzz", "writing the input");
    done += static_cast<size_t>(n);
  }
  // Valid only while fd_ is open; opening it starts at offset 0, so nothing rewinds.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { close(fd_); }

void Fail(const char* target, const char* what) {
  std::fprintf(stderr, "%s fuzz: %s\n", target, what);
  std::abort();
}

}  // namespace fuzzing
