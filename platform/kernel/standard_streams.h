// Standard input, output and error as the rest of the process may assume them.
#pragma once

#include <string>

namespace kernel {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed, so that no
// later open (the X connection, a capture file) takes one of their numbers and
// receives the process's diagnostics. False, with which stream and why, when
// /dev/null can't be opened (a container's /dev without it).
bool OpenStandardStreams(std::string* why_not);
// Whether descriptor 2 is open, to say so there even when the others can't be had.
bool StandardErrorOpen();
// Whether descriptor fd (0-2) was closed when the process started: what is written
// there goes nowhere, and --help or --version says so.
bool StreamWasClosed(int fd);

}  // namespace kernel
