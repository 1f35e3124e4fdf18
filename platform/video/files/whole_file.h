// A file that appears under its name only when it is whole: capture's frames, the
// screenshots, the clips. It is written unnamed (O_TMPFILE) where the file system
// can, else under a random hidden name, flushed to the disk, then renamed onto its
// name. A run killed on the way leaves nothing (unnamed) or one hidden name that no
// later run, in this PID namespace or another, will ever pick again, so no stale
// file left by a killed run blocks the next.
#pragma once

#include <string>

namespace video {

// name's nth numbered form: NAME.png for 1, then NAME_2.png, NAME_3.png, ...
// (sorted after the first).
std::string NumberedName(const std::string& name, int n);

class WholeFile {
 public:
  // What Commit does when something holds the name by then, put there by this run
  // or another: a name the user gave is replaced, as a shell's > would; a name quib
  // chose is never taken from what holds it, and the file takes the next free
  // numbered form instead (NAME_2.png, NAME_3.png, ...).
  enum class Taken { Replace, NextFree };

  WholeFile() = default;
  ~WholeFile();  // a file begun and never put in place is removed
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Begins the file that is to be `name` in the folder open at dir_fd (a descriptor
  // O_PATH will do: write and search permission are all it needs). What holds the
  // name now must be a plain file of its own, or nothing: a planted link, fifo or
  // folder, or a file with other names, is left as it is and refused. False with
  // the reason.
  bool Begin(int dir_fd, const std::string& name, std::string* error, Taken taken = Taken::Replace);
  // Where to write the file's bytes, once begun.
  int fd() const { return fd_; }
  // Flushes the bytes to the disk and renames the file onto its name, so that after
  // a power cut the name holds the whole file or what it held before. False with the
  // reason; nothing of the attempt is left behind.
  bool Commit(std::string* error);
  // The name the file holds once committed (with NextFree, perhaps a numbered form).
  const std::string& name() const { return name_; }

 private:
  void Abandon();

  int dir_fd_ = -1;
  int fd_ = -1;
  std::string name_;
  Taken taken_ = Taken::Replace;
  std::string temporary_;  // the hidden name, once it has one
};

}  // namespace video
