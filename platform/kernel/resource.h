// The executable's resources as the rest of the layer finds them: the lookup behind
// FindResourceA, for the layer's own loaders (LoadImageA), and a seam for tests.
#pragma once

#include <cstddef>

#include "kernel/resource_table.h"
#include "windows.h"

namespace kernel {

// The resource of that name and type, or null. Each is an integer identifier carried
// in the pointer (MAKEINTRESOURCE), a text "#123" meaning identifier 123, or a name,
// compared without regard to case. Counts as no call of FindResourceA.
const ResourceRecord* FindResourceRecord(LPCSTR name, LPCSTR type);

// The first resource of the type with an integer identifier, the lowest (as Windows
// orders them), or null.
const ResourceRecord* FirstResourceRecord(LPCSTR type);

// True for the modules that hold the resources: null and the executable's own handle.
bool IsOwnModule(HMODULE module);

// Test seam: lookups go to the given table instead of the one the build compiled in
// from res/resources.list, so a test can offer resources the executable lacks. A null
// table restores the compiled-in one.
void ResourceTableForTesting(const ResourceRecord* records, size_t count);

}  // namespace kernel
