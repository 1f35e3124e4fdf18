// The loader of the outputs built as modules: quib-NAME.so beside the executable or
// where installation puts it, and its entry quib_open_NAME_output.
#include "video/window_module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "kernel/executable_path.h"
#include "settings/shown.h"

namespace video {
namespace {

// What loading one module came to: its entry, or why there is none. Kept, so a
// module is looked for once.
struct Loaded {
  ModuleEntry entry = nullptr;
  std::string failure;
};

std::string& FirstForeign() {
  static std::string first;
  return first;
}

// A module that is there but not this build's.
Loaded Foreign(const std::string& file, const std::string& what) {
  const std::string why = file + " is not this quib's module: " + what;
  if (FirstForeign().empty()) FirstForeign() = why;
  return {nullptr, why};
}

// Beside the executable (the build tree), then where installation puts it relative to
// the executable's folder.
Loaded Load(std::string_view output) {
  const std::string file = ModuleFile(output);
  const std::string entry_name = ModuleEntryName(output);
  std::string unknown;
  const std::vector<std::string> folders = ModuleFolders(&unknown);
  if (folders.empty()) return {nullptr, "the " + std::string(output) + " module can't be looked for: " + unknown};
  std::string searched, reasons;
  for (const std::string& folder : folders) {
    searched += (searched.empty() ? "" : " and ") + settings::Shown(folder + "/");
    const std::string candidate = folder + "/" + file;
    if (access(candidate.c_str(), F_OK) != 0) continue;  // not there: the folders searched say so
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      reasons += std::string("; ") + settings::Shown(dlerror());
      continue;
    }
    const auto* stamp = static_cast<const ModuleStamp*>(dlsym(module, kModuleStampName));
    if (!stamp) return Foreign(candidate, std::string("it has no ") + kModuleStampName);
    // Another ABI's stamp may be shorter: no more bytes are read than the symbol has.
    Dl_info info;
    void* entry_of_symbol = nullptr;  // the ElfW(Sym) of the stamp
    size_t bytes = sizeof(ModuleStamp);
    if (dladdr1(stamp, &info, &entry_of_symbol, RTLD_DL_SYMENT) && entry_of_symbol)
      bytes = static_cast<const ElfW(Sym)*>(entry_of_symbol)->st_size;
    const std::string differs = StampDiffers(*stamp, bytes);
    if (!differs.empty()) return Foreign(candidate, differs);
    void* entry = dlsym(module, entry_name.c_str());
    if (!entry) return Foreign(candidate, "it has no " + entry_name);
    return {reinterpret_cast<ModuleEntry>(entry), {}};
  }
  return {nullptr,
          "the " + std::string(output) + " module " + file + " can't be loaded (searched " + searched + ")" + reasons};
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
std::string ForeignModule() { return FirstForeign(); }

std::string StampDiffers(const ModuleStamp& stamp, size_t bytes) {
  if (bytes < sizeof stamp.abi) return "its stamp is " + std::to_string(bytes) + " bytes";
  if (stamp.abi != kModuleAbi)
    return "its ABI is " + std::to_string(stamp.abi) + ", this quib's " + std::to_string(kModuleAbi);
  if (bytes != sizeof stamp)
    return "its stamp is " + std::to_string(bytes) + " bytes, this quib's " + std::to_string(sizeof stamp);
  const std::string version(stamp.version, strnlen(stamp.version, sizeof stamp.version));
  if (stamp.host_size != sizeof(OutputHost) || stamp.frame_size != sizeof(Frame))
    return "its records are of another size (OutputHost " + std::to_string(stamp.host_size) + ", Frame " +
           std::to_string(stamp.frame_size) + " bytes; this quib's " + std::to_string(sizeof(OutputHost)) + " and " +
           std::to_string(sizeof(Frame)) + ")";
  if (version != QUIB_MODULE_VERSION) return "its version is " + version + ", this quib's " QUIB_MODULE_VERSION;
  const std::string shared(stamp.shared, strnlen(stamp.shared, sizeof stamp.shared));
  if (shared != QUIB_SHARED_HEADERS_ID)
    return "it was built from other headers (their id " + settings::Shown(shared) +
           ", this quib's " QUIB_SHARED_HEADERS_ID ")";
  return {};
}

std::vector<std::string> ModuleFolders(std::string* why_not) {
  const std::string executable = kernel::ExecutablePath(why_not);
  if (executable.empty()) return {};
  why_not->clear();
  const std::string folder = executable.substr(0, executable.rfind('/'));
  return {folder, folder + "/" QUIB_WINDOW_MODULE_FROM_BIN};
}

bool LoadOutputModule(std::string_view output, std::string* why_not) { return LoadEntry(output, why_not) != nullptr; }

std::unique_ptr<Output> OpenModuleOutput(std::string_view output, const OutputHost& host, std::string* why_not) {
  const ModuleEntry entry = LoadEntry(output, why_not);
  if (!entry) return nullptr;
  return std::unique_ptr<Output>(entry(&host, why_not));
}

}  // namespace video
