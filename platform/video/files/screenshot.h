// F12: the frame on screen kept as an 8-bit indexed PNG with the palette it is shown
// through, in the user's pictures folder, named by the date and the frame's number.
// The key writes the frame on screen at once, or, before the first, the flip path
// writes the first once it is on screen: the file holds what the user saw.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "kernel/key_folders.h"
#include "video/output.h"

namespace video {

// The key was pressed: the frame on screen is written now (before the run can end
// on an Escape in the same pump), or the first frame once it is shown.
void AskScreenshot();
// Called with the frame that is on screen now (flip number frame_number): writes it
// if a screenshot was asked for, and says where on standard error.
void TakeScreenshotIfAsked(uint64_t frame_number, const Frame& frame);

// quib-2027-01-31-235959-frame-000123.png: sorted by name, sorted by time.
std::string ScreenshotName(const std::tm& local_time, uint64_t frame_number);
// The same name with another extension ("mp4"), for the record key's clips.
std::string DatedFileName(const std::tm& local_time, uint64_t frame_number, const char* extension);
// Writes the frame into the first of the folders that is there or can be made
// (kernel::MakeKeyFolder), as capture writes its frames, under `name` or, when the
// folder holds that already, name_2.png, name_3.png, ... The path written, or empty;
// *error holds why each folder passed over was, *made the folder made for it, if any.
std::string WriteScreenshot(const std::vector<kernel::KeyFolder>& folders, const std::string& name, const Frame& frame,
                            std::string* error, std::string* made);

}  // namespace video
