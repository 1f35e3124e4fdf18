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

// How long a clip may take to be finished once the run ends: past it, the frames
// encoded so far are committed as a shorter clip, and the line says so.
constexpr int kFinishBoundSeconds = 10;
// The last seconds of that bound are the encoder's own where it holds frames back
// to look ahead (x264's lookahead): no frame is given it then, and what it holds is
// written out. Without them a slow encoder still filling its lookahead when the
// bound came would leave a clip of no frame. At least these; more where the frames
// it holds would take longer at the pace they went in.
constexpr int kDrainSeconds = 4;

// QUIB_RECORD: checks the folder and the name, loads the encoder and starts its
// thread before anything starts; the clip begins with the first frame shown. named
// is the setting as the user wrote it ("--record=FILE"). 0 when ready; else the
// status to end with, 2 for a setting refused, 1 for a thread or memory that can't
// be had, and the message in *error.
int OpenRecording(const std::string& path, settings::RecordFormat format, const std::string& named, std::string* error);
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

// For a signal handler (async-signal-safe): a stop that can't wait for the run's
// ending. The clip being encoded, if any, encodes no more, writes its container's
// end with what it has, is committed and said, and then the process ends by
// end(signal) on the clip's thread. True too while the run's own ending commits a
// clip (a moment's work): the caller gives it a short bound. False when there is
// nothing to commit: the caller ends the run itself.
bool HurryRecording(void (*end)(int), int signal);
// For a signal handler: whether a clip is being finished and still within
// kFinishBoundSeconds and the moment its end and commit need: the ending's grace
// belongs to it.
bool FinishingRecordingInTime();
// For a signal handler (async-signal-safe): the run is stopping. From two seconds on,
// a headless flip that would wait for the encoder goes on without its frame.
void StopTakingFrames();
// For a signal handler: whether a clip's thread is encoding (headless, the flip may be
// waiting for it).
bool ClipBeingEncoded();

}  // namespace video
