// The outputs' table and the choice among them: the one asked for (--video,
// QUIB_VIDEO), else the first of the automatic rows that opens.
#include "video/output.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include <string_view>

#include "outputs/output_table.h"
#include "settings/settings.h"
#include "settings/shown.h"
#include "video/flip.h"
#if defined(__EMSCRIPTEN__)
#include "video/web/web_output.h"
#else
#include "video/headless_output.h"
#include "video/window_module.h"
#endif

namespace video {
namespace {

// The built-in outputs' makers, by their rows' names (outputs/output_table.h); a row
// with none here opens from its module, quib-NAME.so (video/window_module.h).
using Maker = std::unique_ptr<Output> (*)(const OutputHost& host);
struct BuiltIn {
  const char* name;
  Maker make;
};
constexpr BuiltIn kBuiltIn[] = {
#if defined(__EMSCRIPTEN__)
    {"web", MakeWebOutput},
#else
    {"headless", MakeHeadlessOutput},
#endif
};

Maker MakerOf(const OutputEntry& entry) {
  for (const BuiltIn& built_in : kBuiltIn) {
    if (std::string_view(entry.name) == built_in.name) return built_in.make;
  }
  return nullptr;
}

#if !defined(__EMSCRIPTEN__)
// A row opened from quib-NAME.so: neither its own opener nor a built-in maker.
bool FromModule(const OutputEntry& entry) { return !entry.open && !MakerOf(entry); }
#endif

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
// a limit says neither, nor does a quiet one.
bool announced_headless = false;

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool DisplayNamed() { return Variable("DISPLAY") || Variable("WAYLAND_DISPLAY"); }
bool DisplayNamed(const OutputEntry& entry) {
  return entry.display_variable ? Variable(entry.display_variable) != nullptr : DisplayNamed();
}

// The display a window was tried on, as the environment names it (escaped: the value
// comes from outside); empty when none is named.
std::string DisplayTried() {
  std::string tried;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (!Variable(name)) continue;
    tried += (tried.empty() ? "" : " or ") + std::string(name) + "=" + settings::Shown(Variable(name));
  }
  return tried;
}

// Why there is no display, with what opening the window said (why_not), if anything.
std::string NoDisplay(const std::string& why_not) {
  if (!DisplayNamed()) return "no display: DISPLAY and WAYLAND_DISPLAY are unset";
  return "no display at " + DisplayTried() + (why_not.empty() ? "" : " (" + why_not + ")");
}

// The same for an output that takes only one of them.
std::string NoDisplay(const OutputEntry& entry, const std::string& why_not) {
  if (!entry.display_variable) return NoDisplay(why_not);
  const char* value = Variable(entry.display_variable);
  if (!value) return std::string("no display: ") + entry.display_variable + " is unset";
  return "no display at " + std::string(entry.display_variable) + "=" + settings::Shown(value) +
         (why_not.empty() ? "" : " (" + why_not + ")");
}

// Why the automatic rows before the one that opened were passed over, though their
// display was named: said with the output chosen.
std::string& PassedOver() {
  static std::string passed_over;
  return passed_over;
}

std::unique_ptr<Output> Open(const OutputEntry& entry, std::string* why_not) {
  if (entry.open) return entry.open(Host(), why_not);
  if (const Maker make = MakerOf(entry)) return make(Host());
#if defined(__EMSCRIPTEN__)
  *why_not = "a page loads no module";
  return nullptr;
#else
  return OpenModuleOutput(entry.name, Host(), why_not);
#endif
}

// The output asked for, or false with the refusal in *error.
bool OpenAsked(const OutputEntry& entry, const std::string& asked_by, std::string* error) {
  const std::string refused = "quib: " + asked_by + " asks for " + entry.what + ": ";
  // Without a display that is a refusal, not a quiet headless run.
  if (entry.needs_display && !DisplayNamed(entry)) {
    *error = refused + NoDisplay(entry, "");
    return false;
  }
  std::string why_not;
#if !defined(__EMSCRIPTEN__)
  if (FromModule(entry) && !LoadOutputModule(entry.name, &why_not)) {
    *error = refused + why_not;  // no display would mend that
    return false;
  }
#endif
  Active() = Open(entry, &why_not);
  if (Active()) return true;
  *error = refused + (entry.needs_display ? NoDisplay(entry, why_not) : why_not);
  return false;
}

// The first automatic row that opens; false, with the refusal in *error, when none
// does: the reason for the last row tried that needs a display (none named, none
// reachable, or its module can't be loaded), and that headless runs without one.
bool OpenAutomatic(std::string* error) {
  std::string refusal;
  PassedOver().clear();
  for (const OutputEntry& entry : Outputs()) {
    if (!entry.automatic) continue;
    if (entry.needs_display && !DisplayNamed(entry)) {
      // An output of one display's kind is no choice without it; say nothing of it.
      if (!entry.display_variable || refusal.empty()) refusal = NoDisplay("");
      continue;
    }
    std::string why_not;
#if !defined(__EMSCRIPTEN__)
    if (FromModule(entry) && !LoadOutputModule(entry.name, &why_not)) {
      refusal = why_not;  // no display would mend that
      PassedOver() += std::string("; no ") + entry.name + " output: " + why_not;
      continue;
    }
#endif
    Active() = Open(entry, &why_not);
    if (Active()) return true;
    refusal = entry.needs_display ? NoDisplay(entry, why_not) : why_not;
    PassedOver() += std::string("; no ") + entry.name + " output: " + why_not;
  }
  *error = "quib: " + (refusal.empty() ? std::string("no output can be opened") : refusal) +
           "; --headless runs without a window";
  return false;
}

}  // namespace

std::string NoWindowLine(const std::string& why_not) {
  const settings::Settings& s = settings::Current();
  if (!s.video.empty()) return "quib: " + s.video_from + " asks for a window: " + NoDisplay(why_not);
  return "quib: " + NoDisplay(why_not) + "; --headless runs without a window";
}

bool OutputHost::WakePending() const {
  if (wake_fd < 0) return false;
  pollfd wake{wake_fd, POLLIN, 0};
  return poll(&wake, 1, 0) > 0;
}

bool OpenActiveOutput(const OutputHost& host, std::string* error) {
  Host() = host;
  const settings::Settings& s = settings::Current();
  if (const OutputEntry* asked = s.video.empty() ? nullptr : FindOutput(s.video)) {
    if (!OpenAsked(*asked, s.video_from, error)) return false;
  } else {
    const bool opened = OpenAutomatic(error);
#if !defined(__EMSCRIPTEN__)
    // A module of another build is a broken installation, not a missing display.
    if (const std::string foreign = ForeignModule(); !foreign.empty()) {
      Active().reset();
      *error = "quib: " + foreign;
      return false;
    }
#endif
    if (!opened) return false;
    // Said only when the output was chosen for the user, and there was a choice.
    const std::string display = DisplayTried();
    if (!s.quiet && !display.empty())
      std::fprintf(stderr, "quib: video output %s (%s%s)\n", Active()->Name(), display.c_str(), PassedOver().c_str());
  }
  announced_headless = !s.quiet && s.escape_after == 0 && std::string_view(Active()->Name()) == "headless";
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
