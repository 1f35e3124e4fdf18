// What the fuzz targets share: arbitrary bytes as a file the layer can open by name,
// and the end of a run when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The bytes as a file in memory, named by a path that open() takes; it goes with the
// object.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// Says which check failed and aborts: the abort is the finding.
[[noreturn]] void Fail(const char* target, const char* what);

}  // namespace fuzzing
