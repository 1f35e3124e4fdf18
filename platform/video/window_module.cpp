#include "video/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace video {
namespace {

constexpr const char kModuleName[] = "quib-window.so";

// The folder of the running executable, with its trailing slash; empty if unknown.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

// Beside the executable (the build tree), then where installation puts it relative to
// the executable's folder.
WindowModuleEntry LoadEntry(std::string* why_not) {
  static WindowModuleEntry entry = nullptr;
  static std::string failure;
  if (entry || !failure.empty()) {
    *why_not = failure;
    return entry;
  }
  const std::string folder = ExecutableFolder();
  std::string tried;
  for (const std::string& candidate : {folder + kModuleName, folder + QUIB_WINDOW_MODULE_FROM_BIN "/" + kModuleName}) {
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      tried += std::string(tried.empty() ? "" : "; ") + dlerror();
      continue;
    }
    entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, kWindowModuleEntry));
    if (entry) return entry;
    tried += candidate + " has no " + kWindowModuleEntry;
  }
  failure = "the window module can't be loaded: " + tried;
  *why_not = failure;
  return nullptr;
}

}  // namespace

bool LoadWindowModule(std::string* why_not) { return LoadEntry(why_not) != nullptr; }

std::unique_ptr<Output> OpenWindowOutput(const OutputHost& host, std::string* why_not) {
  const WindowModuleEntry entry = LoadEntry(why_not);
  if (!entry) return nullptr;
  return std::unique_ptr<Output>(entry(&host, why_not));
}

}  // namespace video
