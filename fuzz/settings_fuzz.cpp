// The settings parser on arbitrary environment blocks: never crashes, and whatever
// it accepts is within the ranges the layer relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // NUL or newline separates entries; entries not starting with QUIB_ get it in front
  // half of the time, so the parser sees mostly its own variables.
  std::vector<std::string> entries(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 || data[i] == '\n') entries.emplace_back();
    else entries.back().push_back(static_cast<char>(data[i]));
  }
  std::vector<const char*> environment;
  for (std::string& e : entries) {
    if (!e.empty() && (e[0] & 1) && e.rfind("QUIB_", 0) != 0) e = "QUIB_" + e.substr(1);
    environment.push_back(e.c_str());
  }
  environment.push_back(nullptr);

  settings::Settings parsed;
  std::string error;
  if (!settings::Parse(environment.data(), &parsed, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (const auto& range : parsed.capture_frames) {
    if (range.first < 1 || range.last < range.first) std::abort();
  }
  for (const auto& f : parsed.faults) {
    if (f.call < 1 || f.op >= FaultOp::Count) std::abort();
  }
  if (parsed.refresh_hz != 0 && !(parsed.refresh_hz >= 1 && parsed.refresh_hz <= 1000)) std::abort();
  settings::FrameSelected(parsed, 1);
  return 0;
}
