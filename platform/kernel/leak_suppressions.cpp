// Built into the sanitizer build of quib only (QUIB_SANITIZE): what LeakSanitizer is
// to leave out of its report. libdbus comes in with SDL2 when the window module is
// loaded, and keeps a buffer it reaches only through its thread-local data, which
// LeakSanitizer does not look in for a library loaded after start: every run that
// tried a window would report it. Nor is the list of suppressions used printed: the
// standard error of a run is the demo's own.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
