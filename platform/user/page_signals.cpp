// Signals in a web page (the web build's stand-in for signals.cpp): a page gets none.
// Closing its tab ends the module with it, and Escape is the way to end the demo, so
// there is nothing to arm, no descriptor that wakes a wait and no signal to take.
#include "user/host.h"
#include "user/window_manager.h"

namespace user {

void InstallSignalHandlers() {}

int SignalWakeFd() { return -1; }

bool TakeSignal() { return false; }

}  // namespace user
