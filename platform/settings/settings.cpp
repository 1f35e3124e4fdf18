#include "settings/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace settings {
namespace {

// A whole number from min up, decimal only, no sign, no junk.
bool ParseCount(std::string_view text, uint64_t min, uint64_t* out) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value < min) return false;
  *out = value;
  return true;
}

bool ParseFrames(std::string_view text, std::vector<FrameRange>* out) {
  out->clear();
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    FrameRange range{};
    if (dash == std::string_view::npos) {
      if (!ParseCount(item, 1, &range.first)) return false;
      range.last = range.first;
    } else if (!ParseCount(item.substr(0, dash), 1, &range.first) ||
               !ParseCount(item.substr(dash + 1), range.first, &range.last)) {
      return false;
    }
    out->push_back(range);
    if (comma == std::string_view::npos) return true;
    text = text.substr(comma + 1);
  }
}

bool ParseRefresh(std::string_view text, Settings* s) {
  if (text == "host") {
    s->refresh_host = true;
    return true;
  }
  const std::string copy(text);
  if (copy.empty() || !(copy[0] >= '0' && copy[0] <= '9')) return false;
  char* end = nullptr;
  const double hz = std::strtod(copy.c_str(), &end);
  if (*end != '\0' || !std::isfinite(hz) || hz < 1 || hz > 1000) return false;
  s->refresh_hz = hz;
  return true;
}

bool ParseFlag(std::string_view text, bool* out) {
  if (text == "0" || text == "1") {
    *out = text == "1";
    return true;
  }
  return false;
}

// Why the last QUIB_FAULT value was refused, for its message.
std::string& FaultDetail() {
  static std::string detail;
  return detail;
}

struct Variable {
  const char* name;
  const char* wanted;  // what a valid value looks like, for the message
  bool (*parse)(std::string_view value, Settings* s);
};

const Variable kVariables[] = {
    {"QUIB_VIDEO", "headless or window",
     [](std::string_view v, Settings* s) {
       if (v == "headless") s->video = VideoKind::Headless;
       else if (v == "window") s->video = VideoKind::Window;
       else return false;
       return true;
     }},
    {"QUIB_ESCAPE_AFTER", "a whole number of flips, 1 or more",
     [](std::string_view v, Settings* s) { return ParseCount(v, 1, &s->escape_after); }},
    {"QUIB_CAPTURE", "the folder to write frames into",
     [](std::string_view v, Settings* s) {
       s->capture_dir = std::string(v);
       return !v.empty();
     }},
    {"QUIB_CAPTURE_FRAMES", "frame numbers and ranges from 1, such as 1-5,199,540",
     [](std::string_view v, Settings* s) { return ParseFrames(v, &s->capture_frames); }},
    {"QUIB_REFRESH", "a rate in Hz from 1 to 1000, or host", ParseRefresh},
    {"QUIB_FAULT", "Op[@n][=code],... with a known operation, n from 1, code decimal or 0x hex",
     [](std::string_view v, Settings* s) { return fault::ParseFaults(v, &s->faults, &FaultDetail()); }},
    {"QUIB_FAULT_CALLS", "0 or 1", [](std::string_view v, Settings* s) { return ParseFlag(v, &s->fault_calls); }},
    {"QUIB_WINDOWED", "0 or 1", [](std::string_view v, Settings* s) { return ParseFlag(v, &s->windowed); }},
    {"QUIB_SCALE", "integer or fit",
     [](std::string_view v, Settings* s) {
       if (v == "integer") s->scale = Scale::Integer;
       else if (v == "fit") s->scale = Scale::Fit;
       else return false;
       return true;
     }},
    {"QUIB_VSYNC", "0 or 1", [](std::string_view v, Settings* s) { return ParseFlag(v, &s->vsync); }},
    {"QUIB_PRESENT", "auto, gpu or surface",
     [](std::string_view v, Settings* s) {
       if (v == "auto") s->present = Present::Auto;
       else if (v == "gpu") s->present = Present::Gpu;
       else if (v == "surface") s->present = Present::Surface;
       else return false;
       return true;
     }},
};

Settings& Stored() {
  static Settings stored;
  return stored;
}

}  // namespace

bool Parse(const char* const* environment, Settings* out, std::string* error) {
  Settings parsed;
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("QUIB_")) continue;
    const size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
    const Variable* known = nullptr;
    for (const Variable& v : kVariables) {
      if (name == v.name) known = &v;
    }
    if (!known) {
      *error = "quib: unknown setting " + std::string(name) +
               " (known: QUIB_VIDEO, QUIB_ESCAPE_AFTER, QUIB_CAPTURE, QUIB_CAPTURE_FRAMES, QUIB_REFRESH, "
               "QUIB_FAULT, QUIB_FAULT_CALLS, QUIB_WINDOWED, QUIB_SCALE, QUIB_VSYNC, QUIB_PRESENT)";
      return false;
    }
    FaultDetail().clear();
    if (!known->parse(value, &parsed)) {
      *error = "quib: " + std::string(name) + "=" + std::string(value) + " is not valid: want " + known->wanted;
      if (!FaultDetail().empty()) *error += " (" + FaultDetail() + ")";
      return false;
    }
  }
  *out = parsed;
  return true;
}

bool FrameSelected(const Settings& s, uint64_t frame) {
  if (s.capture_frames.empty()) return true;
  for (const FrameRange& r : s.capture_frames) {
    if (frame >= r.first && frame <= r.last) return true;
  }
  return false;
}

const Settings& Current() { return Stored(); }

void SetCurrent(const Settings& s) {
  Stored() = s;
  fault::Arm(s.faults.data(), static_cast<int>(s.faults.size()));
  fault::CountCalls(s.fault_calls);
}

}  // namespace settings
