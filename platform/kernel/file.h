// Reading files for the layer: the checks that _lopen makes, and whole-file reads for
// loaders such as LoadImageA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

// Opens a regular file for reading; -1 for anything else (a missing file, a folder, a
// device or a pipe, which could block a reader forever).
int OpenRegularFile(const char* path);

// The whole of a regular file, when it is at most max_bytes long; false otherwise.
// Counts as no call of _lopen.
bool ReadWholeFile(const char* path, size_t max_bytes, std::vector<uint8_t>* out);

// A folder files are to be written into (capture, screenshots, clips): made when it
// is missing, its last part only, with the umask's mode; a missing parent is the
// user's to make. False with the reason ("the folder a/b does not exist"); *made,
// when given, says whether it was made now.
bool MakeFolderIfMissing(const std::string& path, std::string* why_not, bool* made = nullptr);

// Files _lopen opened and _lclose hasn't closed yet (tests check nothing leaks).
int OpenFileCount();

}  // namespace kernel
