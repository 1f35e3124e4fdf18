// The outputs' table and the choice among them: the one asked for (--video,
// QUIB_VIDEO), else the first of the automatic rows that opens.
#include "video/output.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include <string_view>

#include "settings/settings.h"
#include "video/flip.h"
#include "video/output_table.h"
#if defined(__EMSCRIPTEN__)
#include "video/web/web_output.h"
#else
#include "video/headless_output.h"
#include "video/window_module.h"
#endif

namespace video {
namespace {

// A module's row opens nothing itself: quib-NAME.so does (video/window_module.h).
constexpr OutputEntry kOutputs[] = {
#if defined(__EMSCRIPTEN__)
    // In a page there is one output: the page.
    {"web", "the page", [](const OutputHost& host, std::string*) { return MakeWebOutput(host); }, false, true},
#else
    {"window", "a window", nullptr, true, true},
    {"headless", "nothing shown", [](const OutputHost& host, std::string*) { return MakeHeadlessOutput(host); }, false,
     true},
#endif
};

std::span<const OutputEntry>& Table() {
  static std::span<const OutputEntry> table = kOutputs;
  return table;
}

std::unique_ptr<Output>& Active() {
  static std::unique_ptr<Output> active;
  return active;
}

OutputHost& Host() {
  static OutputHost host;
  return host;
}

// Set when this process runs headless with no frame limit, so that nothing shows it
// runs: it says how to stop it, and at the end how many frames it showed. A run with
// a limit says neither; scripts read its standard error.
bool announced_headless = false;

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool DisplayNamed() { return Variable("DISPLAY") || Variable("WAYLAND_DISPLAY"); }

// The display a window was tried on, for the message that says it can't be had.
std::string DisplayTried() {
  std::string tried;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (!Variable(name)) continue;
    tried += (tried.empty() ? "" : " or ") + std::string(name) + "=" + Variable(name);
  }
  return tried.empty() ? "no DISPLAY or WAYLAND_DISPLAY is set" : tried;
}

std::unique_ptr<Output> Open(const OutputEntry& entry, std::string* why_not) {
  if (entry.open) return entry.open(Host(), why_not);
#if defined(__EMSCRIPTEN__)
  *why_not = "a page loads no module";
  return nullptr;
#else
  return OpenModuleOutput(entry.name, Host(), why_not);
#endif
}

// The output asked for, or false with the refusal in *error.
bool OpenAsked(const OutputEntry& entry, const std::string& asked_by, std::string* error) {
  const std::string refused = "quib: " + asked_by + " asks for " + entry.what + ", but ";
  // Without a display that is a refusal, not a quiet headless run.
  const std::string no_display = "there is no display at " + DisplayTried();
  if (entry.needs_display && !DisplayNamed()) {
    *error = refused + no_display;
    return false;
  }
  std::string why_not;
#if !defined(__EMSCRIPTEN__)
  if (!entry.open && !LoadOutputModule(entry.name, &why_not)) {
    *error = refused + why_not;  // no display would mend that
    return false;
  }
#endif
  Active() = Open(entry, &why_not);
  if (Active()) return true;
  if (!entry.needs_display) *error = refused + why_not;
  else *error = refused + no_display + (why_not.empty() ? "" : " (" + why_not + ")");
  return false;
}

// The first automatic row that opens; *reason says why it was taken, *why_not what the
// one before it said.
void OpenAutomatic(std::string* reason, std::string* why_not) {
  for (const OutputEntry& entry : Table()) {
    if (!entry.automatic) continue;
    if (entry.needs_display && !DisplayNamed()) {
      *reason = "no display was found";
      continue;
    }
    std::string failure;
    Active() = Open(entry, &failure);
    if (Active()) {
      if (reason->empty()) *reason = entry.needs_display ? "a display was found" : "none was asked for";
      return;
    }
    *why_not = failure;
#if !defined(__EMSCRIPTEN__)
    std::string unloaded;
    if (!entry.open && !LoadOutputModule(entry.name, &unloaded)) {
      *reason = "no " + std::string(entry.name);  // why_not says the module can't be loaded
      continue;
    }
#endif
    *reason = entry.needs_display ? "no display at " + DisplayTried() : "no " + std::string(entry.name);
  }
}

}  // namespace

std::span<const OutputEntry> Outputs() { return Table(); }

const OutputEntry* FindOutput(std::string_view name) {
  for (const OutputEntry& entry : Table()) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

void SetOutputsForTesting(std::span<const OutputEntry> outputs) {
  Table() = outputs.empty() ? std::span<const OutputEntry>(kOutputs) : outputs;
}

bool OutputHost::WakePending() const {
  if (wake_fd < 0) return false;
  pollfd wake{wake_fd, POLLIN, 0};
  return poll(&wake, 1, 0) > 0;
}

bool OpenActiveOutput(const OutputHost& host, std::string* error) {
  Host() = host;
  const settings::Settings& s = settings::Current();
  std::string why_not;
  std::string reason;
  if (const OutputEntry* asked = s.video.empty() ? nullptr : FindOutput(s.video)) {
    if (!OpenAsked(*asked, s.video_from, error)) return false;
    reason = s.video_from;
  } else {
    OpenAutomatic(&reason, &why_not);
#if !defined(__EMSCRIPTEN__)
    // A module of another build is a broken installation, not a reason to go headless.
    if (const std::string foreign = ForeignModule(); !foreign.empty()) {
      Active().reset();
      *error = "quib: " + foreign;
      return false;
    }
#endif
    if (!Active()) {
      *error = "quib: no output could be opened" + (why_not.empty() ? "" : ": " + why_not);
      return false;
    }
  }
  std::fprintf(stderr, "quib: video output %s (%s%s%s)\n", Active()->Name(), reason.c_str(),
               why_not.empty() ? "" : ": ", why_not.c_str());
  announced_headless = s.escape_after == 0 && std::string_view(Active()->Name()) == "headless";
  if (announced_headless) {
    std::fprintf(stderr, "quib: showing nothing and running until stopped: Ctrl+C ends it\n");
  }
  return true;
}

const OutputHost& ActiveHost() { return Host(); }

Output& ActiveOutput() {
#if defined(__EMSCRIPTEN__)
  if (!Active()) Active() = MakeWebOutput(Host());
#else
  if (!Active()) Active() = MakeHeadlessOutput(Host());
#endif
  return *Active();
}

void ShutdownOutput() {
  if (announced_headless) {
    std::fprintf(stderr, "quib: headless run ended after %llu frames\n", static_cast<unsigned long long>(FrameCount()));
    announced_headless = false;
  }
  if (Active()) Active()->RestoreMode();
  Active().reset();
}

void SetOutputForTesting(std::unique_ptr<Output> output) { Active() = std::move(output); }

}  // namespace video
