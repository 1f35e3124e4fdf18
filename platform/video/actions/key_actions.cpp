// What a routed key does, alike in every window output.
#include "video/actions/key_actions.h"

#include <cstdio>
#include <string>

#include "video/files/screenshot.h"
#include "video/pause.h"
#include "video/pixels/scaling.h"
#include "video/record/recording.h"
#include "video/title_feedback.h"

namespace video {

bool TakeKeyAction(const RoutedKey& routed, const KeyHooks& hooks, const OutputHost& host) {
  switch (routed.action) {
    case KeyAction::None: return false;
    case KeyAction::FullscreenToggle: hooks.toggle_fullscreen(); return true;
    case KeyAction::NextScale:
      *hooks.scale = NextScale(*hooks.scale);
      if (!settings::Current().quiet) std::fprintf(stderr, "quib: scale %s\n", ScaleName(*hooks.scale));
      NoteInTitle(std::string("scale ") + ScaleName(*hooks.scale));
      hooks.rescaled();
      return true;
    case KeyAction::Screenshot: AskScreenshot(); return true;
    case KeyAction::Record: ToggleRecording(); return true;
    case KeyAction::Pause: TogglePause(); return true;
    case KeyAction::ToDemo: break;
  }
  // Escape ends a pause, so that the demo can act on it.
  if (routed.message.message == WM_KEYDOWN && routed.message.wParam == VK_ESCAPE) EndPause();
  host.Post(routed.message.message, routed.message.wParam, routed.message.lParam);
  return true;
}

}  // namespace video
