// The process entry: what the C runtime's start-up does before and after WinMain.
//
// 0. Descriptors 0-2 are made to be open (/dev/null where one was closed), and the
//    signal handling is installed, before any library opens a file or a connection.
// 1. The layer's settings are read and the capture folder opened (a bad one ends the
//    process with status 2 before anything starts), QUIB_RECORD's clip
//    prepared (refused the same way), and the video output is chosen.
// 2. The floating-point precision is set to 53-bit mantissas.
// 3. The show command comes from the start-up information.
// 4. WinMain runs with the executable's module handle and the command line past the
//    program name; the clip is finished, and WinMain's result becomes the exit
//    status (1 if capture stopped or the clip failed).
// The static initialisers, the scroller text cursors among them, ran before main.
#include <unistd.h>  // environ

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "kernel/process.h"
#include "kernel/runtime.h"
#include "kernel/standard_streams.h"
#include "settings/help.h"
#include "settings/settings.h"
#include "user/host.h"
#include "video/files/capture.h"
#include "video/output.h"
#include "video/record/recording.h"
#include "windows.h"

namespace {

// The command line past the program name and the blanks after it.
LPSTR ArgumentsOf(LPSTR command_line) {
  LPSTR p = command_line;
  while (*p && *p != ' ') ++p;
  while (*p == ' ') ++p;
  return p;
}

// What a run ends on when the system refuses it memory or a thread where nothing
// closer could refuse it in words: one line and status 1, never terminate's abort.
void SayWhatFailed(const std::exception& e) {
  std::fprintf(stderr, "quib: can't go on: %s\n", dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what());
}

void ShutDown() {
  try {
    video::FinishRecording();
    video::ShutdownOutput();
  } catch (const std::exception& e) {
    SayWhatFailed(e);
    _exit(1);  // from inside exit: no second round of atexit
  }
}

// QUIB_FAULT_CALLS: what a fault sweep needs to know, the calls there were to fail.
void ReportCalls() { std::fprintf(stderr, "quib: calls made: %s\n", fault::CallsReport().c_str()); }

// --help, --version, --print-settings: the text on standard output, and status 1 when
// it could not be written (closed, a full disk), as GNU tools do.
int PrintText(settings::Action action, const settings::Settings& parsed) {
  const std::string text = action == settings::Action::Help      ? settings::HelpText()
                           : action == settings::Action::Version ? settings::VersionText() + "\n"
                                                                 : settings::SettingsFileText(parsed);
  if (kernel::StreamWasClosed(1)) {
    std::fprintf(stderr, "quib: write error: standard output is closed\n");
    return 1;
  }
  errno = 0;
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written) return 0;
  std::fprintf(stderr, "quib: write error: %s\n", std::strerror(errno ? errno : EIO));
  return 1;
}

// The process from its settings to WinMain's result: the exit status.
int Run(int argc, char** argv) {
  std::string streams_error;
  if (!kernel::OpenStandardStreams(&streams_error)) {
    // Standard error may well be open (standard input was the closed one): say why there.
    if (kernel::StandardErrorOpen()) std::fprintf(stderr, "quib: %s\n", streams_error.c_str());
    return 2;
  }
  // Armed before any library starts, so that a signal during the output's set-up is
  // not lost, and the output can wait on the wake descriptor.
  user::InstallSignalHandlers();
  settings::Settings parsed;
  settings::Action action = settings::Action::Run;
  std::string error;
  if (!settings::Read(argc, argv, environ, &parsed, &action, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (action != settings::Action::Run) return PrintText(action, parsed);
  if ((!parsed.capture_dir.empty() &&
       !video::OpenCapture(parsed.capture_dir, settings::Named(parsed, "capture"), &error))) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  settings::SetCurrent(parsed);
  if (!parsed.record_file.empty()) {
    const int refused =
        video::OpenRecording(parsed.record_file, parsed.record_file_format, settings::Named(parsed, "record"), &error);
    if (refused != 0) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return refused;
    }
  }
  if (parsed.fault_calls) std::atexit(ReportCalls);
  kernel::RecordCommandLine(argc, argv);
  if (!video::OpenActiveOutput({&user::PostHostMessage, user::SignalWakeFd(), &user::ProcessWindowIcon}, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    video::FinishRecording();  // leaves nothing behind
    return 2;
  }
  std::atexit(ShutDown);

  _controlfp(_PC_53, _MCW_PC);

  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  const int show_command = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;

  const int status = WinMain(GetModuleHandleA(nullptr), nullptr, ArgumentsOf(GetCommandLineA()), show_command);
  // Escape, a close request or a signal ended the demo: the clip ends with its last
  // shown frame. A capture that stopped or a clip that failed is a failed run,
  // however the demo itself ended.
  video::FinishRecording();
  return status == 0 && (video::CaptureStopped() || video::RecordingFailed()) ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 1;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& e) {
    SayWhatFailed(e);
  }
  std::exit(status);
}
