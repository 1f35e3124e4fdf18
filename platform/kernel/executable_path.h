// Where the running executable lies, known from the executable itself: what its own
// modules are looked for beside, never a bare name or the current folder.
#pragma once

#include <string>

namespace kernel {

// The running executable's absolute path, and in *how the way it was known: the
// kernel's link (/proc/self/exe), else the path the program was started by (the
// dynamic loader's name for it, then the one execve was given) when it is absolute
// and the file there is this program (its build ID matches the one in memory). Empty,
// with why in *how, when none of them tells (no /proc, and a relative or foreign
// path).
std::string ExecutablePath(std::string* how);

}  // namespace kernel
