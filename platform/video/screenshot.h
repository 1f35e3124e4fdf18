// F12: the frame on screen kept as an 8-bit indexed PNG with the palette it is shown
// through, in the user's pictures folder, named by the date and the frame's number.
// The key writes the frame on screen at once, or, before the first, the flip path
// writes the first once it is on screen: the file holds what the user saw.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "video/output.h"

namespace video {

// The key was pressed: the frame on screen is written now (before the run can end
// on an Escape in the same pump), or the first frame once it is shown.
void AskScreenshot();
// Called with the frame that is on screen now (flip number frame_number): writes it
// if a screenshot was asked for, and says where on standard error.
void TakeScreenshotIfAsked(uint64_t frame_number, const Frame& frame);

// Where screenshots go, the first that can be had: the user's pictures folder's quib
// (kernel/user_dirs.h; empty when there is none), then the current folder.
std::vector<std::string> ScreenshotFolders(const std::string& pictures_dir);
// quib-2027-01-31-235959-frame-000123.png: sorted by name, sorted by time.
std::string ScreenshotName(const std::tm& local_time, uint64_t frame_number);
// The same name with another extension ("mp4"), for the record key's clips.
std::string DatedFileName(const std::tm& local_time, uint64_t frame_number, const char* extension);
// The folder is there, or its last part could be made in a parent that is (never
// its parents). False with the reason.
bool MakeFolderIfMissing(const std::string& folder, std::string* why_not);
// Writes the frame into the first of the folders that is there or can be made (the
// last part of a path is made, never its parents), as capture writes its frames,
// under `name` or, when the folder holds that already, name_2.png, name_3.png, ...
// The path written, or empty; *error holds why each folder passed over was.
std::string WriteScreenshot(const std::vector<std::string>& folders, const std::string& name, const Frame& frame,
                            std::string* error);

}  // namespace video
