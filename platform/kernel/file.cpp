// _lopen, _lread and _lclose: reading a file through a handle. A handle is only good
// between its _lopen and its _lclose; any other number is refused, so a stray handle
// can't read or close a descriptor that the layer uses for something else.
#include "kernel/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "fault/fault.h"
#include "settings/shown.h"
#include "windows.h"

namespace kernel {
namespace {

// The demo opens one file at a time; the bound keeps a leaking caller from using up
// the process's descriptors.
constexpr size_t kMaxOpenFiles = 16;

std::set<int>& OpenFiles() {
  static std::set<int> files;
  return files;
}

// Reads up to size bytes, fewer only at the end of the file; -1 on a read error.
long long ReadFully(int fd, uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace

int OpenRegularFile(const char* path) {
  if (!path) return -1;
  // Not blocking, so that opening a pipe with no writer returns at once.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ReadWholeFile(const char* path, size_t max_bytes, std::vector<uint8_t>* out) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) <= max_bytes;
  if (ok) {
    // One byte more than the size says, to notice a file that grew meanwhile.
    out->resize(static_cast<size_t>(st.st_size) + 1);
    const long long n = ReadFully(fd, out->data(), out->size());
    ok = n >= 0 && static_cast<unsigned long long>(n) <= max_bytes;
    out->resize(ok ? static_cast<size_t>(n) : 0);
  }
  close(fd);
  return ok;
}

int OpenFileCount() { return static_cast<int>(OpenFiles().size()); }

bool MakeFolderIfMissing(const std::string& path, std::string* why_not, bool* made) {
  if (made) *made = false;
  if (mkdir(path.c_str(), 0777) == 0) {
    if (made) *made = true;
    return true;
  }
  if (errno == EEXIST) return true;
  if (errno != ENOENT || path.empty()) {
    *why_not = std::strerror(errno);
    return false;
  }
  std::string parent = path;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.rfind('/');
  parent = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
  *why_not = "the folder " + settings::Shown(parent) + " does not exist";
  return false;
}

}  // namespace kernel

// Opens a file for reading (OF_READ); the layer writes no files, so the other modes
// fail. HFILE_ERROR when the file can't be opened or too many are open.
HFILE WINAPI _lopen(LPCSTR path, int mode) {
  if (fault::Injected(FaultOp::lopen)) return HFILE_ERROR;
  if (mode != OF_READ || kernel::OpenFiles().size() >= kernel::kMaxOpenFiles) return HFILE_ERROR;
  const int fd = kernel::OpenRegularFile(path);
  if (fd < 0) return HFILE_ERROR;
  kernel::OpenFiles().insert(fd);
  return fd;
}

// Reads up to count bytes; fewer at the end of the file. HFILE_ERROR for a handle
// that isn't open, a null buffer or a read error.
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count) {
  if (!kernel::OpenFiles().contains(file) || (!buffer && count)) return static_cast<UINT>(HFILE_ERROR);
  const long long n = kernel::ReadFully(file, static_cast<uint8_t*>(buffer), count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

// 0, or HFILE_ERROR for a handle that isn't open.
HFILE WINAPI _lclose(HFILE file) {
  if (kernel::OpenFiles().erase(file) == 0) return HFILE_ERROR;
  close(file);
  return 0;
}
