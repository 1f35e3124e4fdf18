// A tmpfs mounted over a folder for the life of the object (root only): a disk that
// fills up, or a read-only one, for the tests of what writes files.
#pragma once

#include <string>

namespace quibtest {

class SmallDisk {
 public:
  // flags and options as mount(2) takes them: MS_RDONLY, "size=96k".
  SmallDisk(const std::string& path, unsigned long flags, const std::string& options);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace quibtest
