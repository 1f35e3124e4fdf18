/*
 * Mounts a tmpfs in the constructor and detaches it in the destructor, which skips the unmount
 * when mounting failed and why_not_ holds the reason.
 */
#include "support/small_disk.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace quibtest {

SmallDisk::SmallDisk(const std::string& path, unsigned long flags, const std::string& options) : path_(path) {
  mounted_ = mount("tmpfs", path.c_str(), "tmpfs", flags, options.c_str()) == 0;
  if (!mounted_) why_not_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace quibtest
