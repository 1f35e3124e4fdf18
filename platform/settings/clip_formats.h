// The clip formats quib writes, one row each: the word QUIB_RECORD_FORMAT takes (and
// the extension the record key's clips get), what else a file name may end in, the
// muxer and encoder that write it, whether it keeps the display palette's indices,
// and the options the muxer and the encoder are given. The settings, --help, the
// extension check of QUIB_RECORD, the clip encoder and the settings fuzzer read it,
// so a new format is its enum value and its row.
#pragma once

#include <span>
#include <string>

#include "settings/settings.h"

namespace settings {

// One option of FFmpeg's, by its name: its value where the flip waits for the
// encoder (headless), and where a window's clip must keep up (live); null: not set.
struct ClipOption {
  const char* key;
  const char* headless;
  const char* live;
};

struct ClipFormatRow {
  RecordFormat format;
  const char* name;               // "mp4": --record-format=mp4, the record key's .mp4
  const char* also;               // another extension a file may take ("png"), or null
  const char* muxer;              // FFmpeg's muxer ("mp4")
  const char* encoder;            // FFmpeg's encoder ("libx264")
  bool indexed;                   // exact in the display palette; else YUV at record-scale
  ClipOption muxer_options[1];    // for the muxer's header; a null key ends them
  ClipOption encoder_options[8];  // for the encoder's start; a null key ends them
};

// Every row, in RecordFormat's order: the row of format f is ClipFormats()[f].
std::span<const ClipFormatRow> ClipFormats();
const ClipFormatRow& ClipFormatOf(RecordFormat format);
// The formats' names as help shows them ("apng|gif|...") or as a refusal says them
// ("apng, gif, ... or mp4"); with dots, every extension a file may end in.
std::string ClipFormatNames(const char* between, const char* last, bool extensions);

}  // namespace settings
