// Libraries opened by name and their functions looked up (library.h).
#include "loader/library.h"

#include <dlfcn.h>

#include <vector>

namespace loader {

bool OpenLibraries(std::span<const char* const> sonames, std::span<const Symbol> symbols, const Wording& wording,
                   std::string* why_not) {
  std::vector<void*> handles;
  for (const char* soname : sonames) {
    // RTLD_LOCAL: what the library brings stays out of the names the rest resolves.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      *why_not = std::string(wording.cannot_open) + (error ? error : soname);
      return false;
    }
    handles.push_back(handle);
  }
  for (const Symbol& symbol : symbols) {
    void* address = nullptr;
    for (size_t i = 0; i < handles.size() && !address; ++i) address = dlsym(handles[i], symbol.name);
    if (!address) {
      *why_not = std::string(wording.has_no) + symbol.name;
      return false;
    }
    symbol.store(symbol.slot, address);
  }
  return true;
}

}  // namespace loader
