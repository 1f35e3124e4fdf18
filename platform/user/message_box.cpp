// MessageBoxA: one line on standard error, and the output's modal box.
#include "video/output.h"

#include <cstdio>

// Always one line "<caption>: <text>" on standard error; in a window also a real
// modal box. Only an OK button is offered, so the answer is always IDOK.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  const char* shown_caption = caption ? caption : "Error";
  const char* shown_text = text ? text : "";
  std::fprintf(stderr, "%s: %s\n", shown_caption, shown_text);
  std::fflush(stderr);
  video::ActiveOutput().ShowMessageBox(shown_caption, shown_text);
  return IDOK;
}
