// What the page script (platform/video/web/page_library.js) offers the web output.
// The calls marked "waits" give the browser its turn: the module is suspended there
// and resumed when the page calls back.
#pragma once

#include <cstdint>

extern "C" {

// One input event from the page, for quib_page_take_input.
struct QuibPageInput {
  int32_t kind;    // 0 none, 1 key down, 2 key up, 3 the pointer moved over the picture, 4 close
  int32_t repeat;  // key held down: the keyboard's own repeat
  int32_t alt;
  int32_t ctrl;
  int32_t x;  // the pointer, in the page's device pixels
  int32_t y;
  char code[32];  // KeyboardEvent.code, such as "KeyA", "Escape"
  char key[8];    // KeyboardEvent.key when it is one character, else empty
};

// The mode's size and the window title; the page makes its canvas that large.
void quib_page_open(int width, int height, const char* title);
// The page's title: the window's, with what the platform's keys did.
void quib_page_title(const char* title);
void quib_page_close();
// The page's size in device pixels (the canvas's box follows it).
void quib_page_size(int32_t* width, int32_t* height);
// The screen's size in device pixels.
void quib_page_screen_size(int32_t* width, int32_t* height);
// Waits for the page's next animation frame; its time in milliseconds.
double quib_page_next_frame();
// Shows width x height RGBA pixels, placed at the given rectangle of device pixels.
void quib_page_draw(const uint8_t* rgba, int width, int height, int x, int y, int w, int h, double frame_number);
// Takes the oldest input event into *out; false when there is none.
int quib_page_take_input(QuibPageInput* out);
// Waits until an input event arrives or timeout_ms passes (-1: no limit).
void quib_page_wait_input(int timeout_ms);
// Waits while a modal dialog on the page shows the box.
void quib_page_message_box(const char* caption, const char* text);
// Hides or shows the pointer over the picture.
void quib_page_cursor(int visible);
// Whether the demo holds on Pause: the page's controls and its wake lock follow.
void quib_page_paused(int paused);
}
