// The running executable's own path, from /proc or checked against the program in memory.
#include "kernel/executable_path.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

namespace kernel {
namespace {

// The GNU build ID among the notes of [notes, notes + size); empty when there is none.
std::string BuildIdIn(const unsigned char* notes, size_t size) {
  size_t at = 0;
  while (at + sizeof(ElfW(Nhdr)) <= size) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes + at, sizeof header);
    const size_t name_at = at + sizeof header, desc_at = name_at + ((header.n_namesz + 3) & ~size_t{3});
    const size_t next = desc_at + ((header.n_descsz + 3) & ~size_t{3});
    if (next > size || desc_at + header.n_descsz > size) break;
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(notes + name_at, "GNU", 4) == 0)
      return std::string(reinterpret_cast<const char*>(notes + desc_at), header.n_descsz);
    at = next;
  }
  return {};
}

// The build ID of the program in memory: the first object the loader lists.
std::string RunningBuildId() {
  std::string id;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        for (int i = 0; i < info->dlpi_phnum && static_cast<std::string*>(out)->empty(); ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          *static_cast<std::string*>(out) =
              BuildIdIn(reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr), segment.p_memsz);
        }
        return 1;  // the main program only
      },
      &id);
  return id;
}

bool ReadAt(int fd, void* into, size_t size, off_t offset) {
  return pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

// The build ID of the ELF file at path; empty when it has none or isn't one.
std::string FileBuildId(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string id;
  ElfW(Ehdr) elf;
  if (ReadAt(fd, &elf, sizeof elf, 0) && std::memcmp(elf.e_ident, ELFMAG, SELFMAG) == 0 &&
      elf.e_phentsize == sizeof(ElfW(Phdr)) && elf.e_phnum < 256) {
    std::vector<ElfW(Phdr)> segments(elf.e_phnum);
    if (ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(elf.e_phoff))) {
      for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type != PT_NOTE || segment.p_filesz > 65536 || !id.empty()) continue;
        std::vector<unsigned char> notes(segment.p_filesz);
        if (ReadAt(fd, notes.data(), notes.size(), static_cast<off_t>(segment.p_offset)))
          id = BuildIdIn(notes.data(), notes.size());
      }
    }
  }
  close(fd);
  return id;
}

}  // namespace

std::string ExecutablePath(std::string* how) {
  char link[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
  if (length > 0 && link[0] == '/') {
    *how = "/proc/self/exe";
    return std::string(link, static_cast<size_t>(length));
  }
  // Without /proc: the loader names the main program by the path it was started by,
  // as execve was given it; either is taken only when absolute (a relative one would
  // be read against the current folder) and only when the file there is this program.
  Dl_info self{};
  const char* loader_name = dladdr(reinterpret_cast<void*>(&ExecutablePath), &self) != 0 ? self.dli_fname : nullptr;
  const char* exec_name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::string running = RunningBuildId();
  if (running.empty()) {
    *how = "no /proc/self/exe, and no build ID in the program to know its file by";
    return {};
  }
  for (const char* candidate : {loader_name, exec_name}) {
    if (!candidate || candidate[0] != '/') continue;
    if (FileBuildId(candidate) != running) continue;
    *how = std::string("the path it was started by, ") + candidate + ", whose build ID is the program's";
    return candidate;
  }
  *how = "no /proc/self/exe, and the path it was started by is not an absolute path to it";
  return {};
}

}  // namespace kernel
