// The loader of the outputs built as modules: quib-NAME.so beside the executable or
// where installation puts it, and its entry quib_open_NAME_output.
#include "video/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>

namespace video {
namespace {

// The folder of the running executable, with its trailing slash; empty if unknown.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

// What loading one module came to: its entry, or why there is none. Kept, so a
// module is looked for once.
struct Loaded {
  ModuleEntry entry = nullptr;
  std::string failure;
};

// Beside the executable (the build tree), then where installation puts it relative to
// the executable's folder.
Loaded Load(std::string_view output) {
  const std::string file = ModuleFile(output);
  const std::string entry_name = ModuleEntryName(output);
  const std::string folder = ExecutableFolder();
  std::string tried;
  for (const std::string& candidate : {folder + file, folder + QUIB_WINDOW_MODULE_FROM_BIN "/" + file}) {
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      tried += std::string(tried.empty() ? "" : "; ") + dlerror();
      continue;
    }
    if (void* entry = dlsym(module, entry_name.c_str())) return {reinterpret_cast<ModuleEntry>(entry), {}};
    tried += std::string(tried.empty() ? "" : "; ") + candidate + " has no " + entry_name;
  }
  return {nullptr, "the " + std::string(output) + " module can't be loaded: " + tried};
}

ModuleEntry LoadEntry(std::string_view output, std::string* why_not) {
  static std::map<std::string, Loaded, std::less<>> loaded;
  auto found = loaded.find(output);
  if (found == loaded.end()) found = loaded.emplace(std::string(output), Load(output)).first;
  *why_not = found->second.failure;
  return found->second.entry;
}

}  // namespace

std::string ModuleFile(std::string_view output) { return "quib-" + std::string(output) + ".so"; }
std::string ModuleEntryName(std::string_view output) { return "quib_open_" + std::string(output) + "_output"; }

bool LoadOutputModule(std::string_view output, std::string* why_not) { return LoadEntry(output, why_not) != nullptr; }

std::unique_ptr<Output> OpenModuleOutput(std::string_view output, const OutputHost& host, std::string* why_not) {
  const ModuleEntry entry = LoadEntry(output, why_not);
  if (!entry) return nullptr;
  return std::unique_ptr<Output>(entry(&host, why_not));
}

}  // namespace video
