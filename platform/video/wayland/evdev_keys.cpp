// The evdev codes of the keys quib knows, each with its USB HID usage. Evdev numbers
// the keys of an AT keyboard's rows in the order of its scan codes, so the letters
// are not in a run as their usages are: every key is listed.
#include "video/wayland/evdev_keys.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace video {
namespace {

// Turns an evdev key code into a USB HID usage with a single array read. The rows pair the two
// numberings by hand; at compile time they are spread into an array indexed by code, and the
// lookup reads that array after a bounds check. Supporting another key takes only another row, and
// nothing here changes at run time.
struct EvdevRow {
  uint16_t code;
  HidUsage usage;
};

// The rows run in order of usage for the reader only: the lookup goes by code, so their order has
// no effect while the codes differ. Usages 0x32 and 0x66 have no row, so no code yields them.
constexpr EvdevRow kEvdevKeys[] = {
    {KEY_A, 0x04},          {KEY_B, 0x05},         {KEY_C, 0x06},          {KEY_D, 0x07},
    {KEY_E, 0x08},          {KEY_F, 0x09},         {KEY_G, 0x0A},          {KEY_H, 0x0B},
    {KEY_I, 0x0C},          {KEY_J, 0x0D},         {KEY_K, 0x0E},          {KEY_L, 0x0F},
    {KEY_M, 0x10},          {KEY_N, 0x11},         {KEY_O, 0x12},          {KEY_P, 0x13},
    {KEY_Q, 0x14},          {KEY_R, 0x15},         {KEY_S, 0x16},          {KEY_T, 0x17},
    {KEY_U, 0x18},          {KEY_V, 0x19},         {KEY_W, 0x1A},          {KEY_X, 0x1B},
    {KEY_Y, 0x1C},          {KEY_Z, 0x1D},         {KEY_1, 0x1E},          {KEY_2, 0x1F},
    {KEY_3, 0x20},          {KEY_4, 0x21},         {KEY_5, 0x22},          {KEY_6, 0x23},
    {KEY_7, 0x24},          {KEY_8, 0x25},         {KEY_9, 0x26},          {KEY_0, 0x27},
    {KEY_ENTER, 0x28},      {KEY_ESC, 0x29},       {KEY_BACKSPACE, 0x2A},  {KEY_TAB, 0x2B},
    {KEY_SPACE, 0x2C},      {KEY_MINUS, 0x2D},     {KEY_EQUAL, 0x2E},      {KEY_LEFTBRACE, 0x2F},
    {KEY_RIGHTBRACE, 0x30}, {KEY_BACKSLASH, 0x31}, {KEY_SEMICOLON, 0x33},  {KEY_APOSTROPHE, 0x34},
    {KEY_GRAVE, 0x35},      {KEY_COMMA, 0x36},     {KEY_DOT, 0x37},        {KEY_SLASH, 0x38},
    {KEY_CAPSLOCK, 0x39},   {KEY_F1, 0x3A},        {KEY_F2, 0x3B},         {KEY_F3, 0x3C},
    {KEY_F4, 0x3D},         {KEY_F5, 0x3E},        {KEY_F6, 0x3F},         {KEY_F7, 0x40},
    {KEY_F8, 0x41},         {KEY_F9, 0x42},        {KEY_F10, 0x43},        {KEY_F11, 0x44},
    {KEY_F12, 0x45},        {KEY_SYSRQ, 0x46},     {KEY_SCROLLLOCK, 0x47}, {KEY_PAUSE, 0x48},
    {KEY_INSERT, 0x49},     {KEY_HOME, 0x4A},      {KEY_PAGEUP, 0x4B},     {KEY_DELETE, 0x4C},
    {KEY_END, 0x4D},        {KEY_PAGEDOWN, 0x4E},  {KEY_RIGHT, 0x4F},      {KEY_LEFT, 0x50},
    {KEY_DOWN, 0x51},       {KEY_UP, 0x52},        {KEY_NUMLOCK, 0x53},    {KEY_KPSLASH, 0x54},
    {KEY_KPASTERISK, 0x55}, {KEY_KPMINUS, 0x56},   {KEY_KPPLUS, 0x57},     {KEY_KPENTER, 0x58},
    {KEY_KP1, 0x59},        {KEY_KP2, 0x5A},       {KEY_KP3, 0x5B},        {KEY_KP4, 0x5C},
    {KEY_KP5, 0x5D},        {KEY_KP6, 0x5E},       {KEY_KP7, 0x5F},        {KEY_KP8, 0x60},
    {KEY_KP9, 0x61},        {KEY_KP0, 0x62},       {KEY_KPDOT, 0x63},      {KEY_102ND, 0x64},
    {KEY_COMPOSE, 0x65},    {KEY_KPEQUAL, 0x67},   {KEY_F13, 0x68},        {KEY_F14, 0x69},
    {KEY_F15, 0x6A},        {KEY_F16, 0x6B},       {KEY_F17, 0x6C},        {KEY_F18, 0x6D},
    {KEY_F19, 0x6E},        {KEY_F20, 0x6F},       {KEY_F21, 0x70},        {KEY_F22, 0x71},
    {KEY_F23, 0x72},        {KEY_F24, 0x73},       {KEY_LEFTCTRL, 0xE0},   {KEY_LEFTSHIFT, 0xE1},
    {KEY_LEFTALT, 0xE2},    {KEY_LEFTMETA, 0xE3},  {KEY_RIGHTCTRL, 0xE4},  {KEY_RIGHTSHIFT, 0xE5},
    {KEY_RIGHTALT, 0xE6},   {KEY_RIGHTMETA, 0xE7},
};

// Evdev codes of the keyboard all lie below this; a lookup by code, built once.
constexpr uint32_t kCodes = 256;

// Gives each code a slot of its own: KEY_A is 30, so slot 30 gets 0x04. Two rows with the same
// code would still compile, and the later one would win.
constexpr std::array<HidUsage, kCodes> ByCode() {
  // The braces zero every slot, which is what makes an unlisted code come out as 0.
  std::array<HidUsage, kCodes> usages{};
  for (const EvdevRow& row : kEvdevKeys) usages[row.code] = row.usage;
  return usages;
}

// Being constexpr, this turns a row whose code is 256 or more into a compile error instead of a
// write past the array.
constexpr std::array<HidUsage, kCodes> kUsages = ByCode();

}  // namespace

// The check comes first because the argument can be any 32-bit number: 300 gives 0 without
// touching the array.
HidUsage EvdevUsage(uint32_t code) { return code < kCodes ? kUsages[code] : 0; }

}  // namespace video
