// Standard input, output and error as the rest of the process may assume them.
#pragma once

namespace kernel {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed, so that no
// later open (the X connection, a capture file) takes one of their numbers and
// receives the process's diagnostics. False when /dev/null can't be opened.
bool OpenStandardStreams();

}  // namespace kernel
