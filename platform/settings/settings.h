// The layer's settings, read once before the demo starts from the command line, the
// QUIB_* environment variables and the configuration file: one table of names
// (settings/table.h), one grammar, flag over environment over file over default.
// The demo itself reads no configuration.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fault/fault.h"

namespace settings {

// auto: whole multiples where they fill the screen well, else the 4:3 fit (scaling.h).
enum class Scale { Auto, Integer, Fit };
// How the window shows a flip: the accelerated renderer, or the window's own surface
// written by the processor; auto takes the surface on a software rasteriser.
enum class Present { Auto, Gpu, Surface };
// What a clip is written as: APNG and GIF with the display palette, every frame
// exact; WebM (VP9) and MP4 (H.264) at a whole multiple of the picture's size. Each
// has its row in settings/clip_formats.cpp; Count, last, is their number.
enum class RecordFormat { Apng, Gif, Webm, Mp4, Count };

struct FrameRange {
  uint64_t first;  // inclusive, counted from 1
  uint64_t last;   // inclusive
};

// Where a setting's value came from, as the user wrote it.
struct Source {
  std::string value;  // as given ("fit"; a file's ~/ made the home folder)
  std::string where;  // "--scale=fit", "QUIB_SCALE=fit", or "FILE:LINE" for the file
  bool in_file = false;
};

struct Settings {
  std::string video;                       // QUIB_VIDEO=NAME of an output (outputs/output_table.h); empty: auto
  std::string video_from;                  // where video was set, as written ("--window")
  uint64_t escape_after = 0;               // QUIB_ESCAPE_AFTER=N; 0: never
  std::string capture_dir;                 // QUIB_CAPTURE=DIR; empty: no capture
  std::vector<FrameRange> capture_frames;  // QUIB_CAPTURE_FRAMES=1-5,199; empty: all
  double refresh_hz = 0;                   // QUIB_REFRESH=HZ; 0: not set
  bool refresh_host = false;               // QUIB_REFRESH=host
  bool windowed = false;                   // QUIB_WINDOWED=1
  Scale scale = Scale::Auto;               // QUIB_SCALE=auto|integer|fit
  bool vsync = true;                       // QUIB_VSYNC=0 presents at once
  Present present = Present::Auto;         // QUIB_PRESENT=auto|gpu|surface
  std::vector<fault::Fault> faults;        // QUIB_FAULT=Op[@n][=code],...
  bool fault_calls = false;                // QUIB_FAULT_CALLS=1: at exit, the calls each Op made
  std::string record_file;                 // QUIB_RECORD=FILE; empty: no clip from the start
  RecordFormat record_file_format = RecordFormat::Mp4;  // what FILE's extension names
  RecordFormat record_format = RecordFormat::Mp4;       // QUIB_RECORD_FORMAT: the record key's clips
  int record_scale = 2;                                 // QUIB_RECORD_SCALE=K: WebM and MP4 at K times
  bool quiet = false;                                   // QUIB_QUIET=1, -q: standard error only for errors
  std::string screenshot_folder;                        // QUIB_SCREENSHOT_FOLDER=DIR; empty: the pictures folder's quib
  std::string record_folder;                            // QUIB_RECORD_FOLDER=DIR; empty: the videos folder's quib
  // Every setting given, by its name, from the source that won.
  std::map<std::string, Source, std::less<>> sources;
};

// A given setting as the user wrote it, for a message about it: "--capture=DIR",
// "QUIB_CAPTURE=DIR" or "FILE:LINE: capture = DIR"; empty when it was not given.
std::string Named(const Settings& s, std::string_view name);

// Reads the QUIB_* variables of an environment block (NAME=VALUE strings, null
// terminated). An unknown QUIB_ variable or a malformed value is refused: false, with
// a one-line message naming the variable in *error.
bool Parse(const char* const* environment, Settings* out, std::string* error);

// What the command line asks the process to do.
enum class Action { Run, Help, Version, PrintSettings };

// Reads everything, lowest first: the defaults, the configuration file (--config=FILE,
// else $XDG_CONFIG_HOME/quib/quib.conf, else $HOME/.config/quib/quib.conf, found
// through the given environment; a missing default file is no error), the QUIB_*
// variables, then the command line (argv[0] is the program). False, with one line
// naming the culprit and the way to get help in *error, for anything refused.
bool Read(int argc, const char* const* argv, const char* const* environment, Settings* out, Action* action,
          std::string* error);

// The format a clip's file name asks for by its extension (.apng or .png, .gif,
// .webm, .mp4, in any case). False for any other.
bool RecordFormatOfFile(std::string_view path, RecordFormat* format);
// The extension of a format's files, without the dot: "apng", "gif", "webm", "mp4".
const char* RecordExtension(RecordFormat format);

// True when the frame (counted from 1) is one QUIB_CAPTURE_FRAMES selects.
bool FrameSelected(const Settings& s, uint64_t frame);

// The settings of this process, parsed by the start-up before anything else runs.
const Settings& Current();
void SetCurrent(const Settings& s);

}  // namespace settings
