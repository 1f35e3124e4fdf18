// Frames written to files: QUIB_CAPTURE's folder, opened once at start-up, and the
// writer that never leaves a torn picture under a file's final name.
#pragma once

#include <cstdint>
#include <string>

#include "video/files/whole_file.h"
#include "video/output.h"

namespace video {

// Opens DIR for writing files into, following no later renames of its path: a real,
// writable folder on a writable file system that is not a kernel view (/proc,
// /sys). The descriptor, or -1 with the reason in *why_not.
int OpenFolderForFiles(const std::string& dir, std::string* why_not);

// Writes the frame as an indexed PNG named `name` in the folder open at dir_fd, as a
// WholeFile (video/whole_file.h): `name` holds a complete picture or what it held
// before. Whatever was planted at `name` (a link, a fifo, a folder, a file with
// other names) is left as it is and the write refused. With Taken::NextFree nothing
// that holds the name is touched: the picture takes a free numbered form, named in
// *committed. False with the reason.
bool WritePngAtomically(int dir_fd, const std::string& name, const Frame& frame, std::string* error,
                        WholeFile::Taken taken = WholeFile::Taken::Replace, std::string* committed = nullptr);

// QUIB_CAPTURE: opens its folder for the run, made if only its last part is
// missing. False with the message to refuse the setting with, which starts with the
// setting as the user wrote it (named: "--capture=DIR", "FILE:LINE: capture = DIR").
bool OpenCapture(const std::string& dir, const std::string& named, std::string* error);
// The file name of flip number frame_number: 000123.png; past 999,999 a letter for
// each digit more than six (a1234567.png), so that names sort in frame order.
std::string CaptureName(uint64_t frame_number);
// Writes the frame as CaptureName(frame_number) in the capture folder. The first failure (a full disk, say) stops
// capture for the rest of the run with one message on standard error; the demo goes on.
void CaptureFrame(uint64_t frame_number, const Frame& frame);
// Whether capture has given up after a failure: the run then ends with status 1.
bool CaptureStopped();

}  // namespace video
