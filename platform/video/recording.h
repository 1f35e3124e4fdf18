// Clips of what the display shows: QUIB_RECORD's file from the first frame to the
// end of the run, or the record key's clips into the user's videos folder. Every
// shown frame is copied into a bounded queue and encoded on a worker thread
// (video/record/), so encoding never runs in the flip: headless, a full queue holds
// the flip until the encoder catches up; in a window the frame is left out and the
// clip says at its end how many it could not keep. The clip is a WholeFile
// (video/whole_file.h), put under its name when it is finished, so its name holds a
// whole clip or nothing.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings.h"
#include "video/output.h"

namespace video {

// QUIB_RECORD: checks the folder and the name and loads the encoder before anything
// starts; the clip begins with the first frame shown. False with the message to
// refuse the setting with, which names it as it was given (named: "--record=FILE",
// "QUIB_RECORD=FILE" or "FILE:LINE: record = FILE", settings::Named).
bool OpenRecording(const std::string& path, settings::RecordFormat format, const std::string& named,
                   std::string* error);
// The record key: starts a clip with the next frame shown, or ends the one running.
void ToggleRecording();
// Called with each frame once it is on screen (flip number frame_number).
void RecordFrame(uint64_t frame_number, const Frame& frame);
// Whether a clip is being recorded now (the window's title says so).
bool Recording();
// Ends the clip being recorded, if any: the frames queued are encoded, the file
// finished and renamed, and its path said on standard error. Safe to call twice.
void FinishRecording();
// Whether a clip failed (a full disk, an encoder error): the run then ends with status 1.
bool RecordingFailed();

}  // namespace video
