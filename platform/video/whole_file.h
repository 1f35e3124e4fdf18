// A file that appears under its name only when it is whole: capture's frames, the
// screenshots, the clips. It is written unnamed (O_TMPFILE) where the file system
// can, else under a random hidden name, flushed to the disk, then renamed onto its
// name. A run killed on the way leaves nothing (unnamed) or one hidden name that no
// later run, in this PID namespace or another, will ever pick again, so no stale
// file left by a killed run blocks the next.
#pragma once

#include <string>

namespace video {

class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile();  // a file begun and never put in place is removed
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Begins the file that is to be `name` in the folder open at dir_fd (a descriptor
  // O_PATH will do: write and search permission are all it needs). What holds the
  // name now must be a plain file of its own, or nothing: a planted link, fifo or
  // folder, or a file with other names, is left as it is and refused. False with
  // the reason.
  bool Begin(int dir_fd, const std::string& name, std::string* error);
  // Where to write the file's bytes, once begun.
  int fd() const { return fd_; }
  // Flushes the bytes to the disk and renames the file onto its name, so that after
  // a power cut the name holds the whole file or what it held before. False with the
  // reason; nothing of the attempt is left behind.
  bool Commit(std::string* error);

 private:
  void Abandon();

  int dir_fd_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string temporary_;  // the hidden name, once it has one
};

}  // namespace video
