// The DirectDraw cases that both implementations run: quib's layer under GoogleTest
// (tests/ddraw_cases_test.cpp) and the platform's own ddraw.dll, built with mingw-w64
// against its headers and run under Wine (tests/ddraw_cases/windows_main.cpp). A case
// calls only the published interfaces, reads and writes pixels through Lock, and
// reports what it finds through its Probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ddraw.h"
#include "windows.h"

namespace ddcases {

// A picture given pixel by pixel: the colour index at (x, y).
using PixelFunction = std::function<uint8_t(int x, int y)>;

// What a case is given: a fresh DirectDraw object, a top-level window of its own for
// exclusive mode, and where a difference is told.
class Probe {
 public:
  virtual ~Probe() = default;
  virtual void Fail(int line, const std::string& what) = 0;

  IDirectDraw* dd = nullptr;
  HWND window = nullptr;
};

// How a case starts: with the object as created, or in the demo's exclusive
// 640x480x8 mode, which offscreen surfaces take their 8-bit pixels from.
enum class Start { Fresh, Mode };

struct Case {
  std::string name;
  Start start;
  std::function<void(Probe&)> run;
  // Set where Wine's DirectDraw gives another result and quib's is held right: why.
  const char* wine = nullptr;
  // Set where quib's layer differs by design, doing only what the demo asks of it and
  // refusing the rest with a published code: what it leaves out.
  // Under Wine a marked case must still differ, so that a mark gone stale shows.
  const char* quib = nullptr;
};

// Every case, in a fixed order; names are unique and made of letters and digits.
const std::vector<Case>& AllCases();

// A difference found, kept beside its table: the case's name and its Case::wine or
// Case::quib reason.
struct Marked {
  const char* name;
  const char* wine;
  const char* quib;
};

void MarkCase(std::vector<Case>& cases, const Marked& mark);

// Puts each mark on its case; a mark that names no case ends the program.
template <size_t N>
void MarkCases(std::vector<Case>& cases, const Marked (&marks)[N]) {
  for (const Marked& mark : marks) MarkCase(cases, mark);
}

// Takes the case's start, then runs it.
void RunCase(Probe& p, const Case& c);

// The tables, one file each, that AllCases() joins.
void AddBltCases(std::vector<Case>& cases);
void AddSurfaceCases(std::vector<Case>& cases);
void AddObjectCases(std::vector<Case>& cases);

// A result code by its published name where it has one, else in hexadecimal.
std::string CodeName(HRESULT code);

// Checks that tell what differs; each goes on after a difference.
void ExpectCode(Probe& p, int line, const char* call, HRESULT got, HRESULT want);
void ExpectValue(Probe& p, int line, const char* what, long long got, long long want);
void ExpectTrue(Probe& p, int line, const char* what, bool holds);

#define DDCASE_CODE(p, call, want) ::ddcases::ExpectCode(p, __LINE__, #call, (call), (want))
#define DDCASE_EQ(p, got, want) \
  ::ddcases::ExpectValue(p, __LINE__, #got, static_cast<long long>(got), static_cast<long long>(want))
#define DDCASE_TRUE(p, holds) ::ddcases::ExpectTrue(p, __LINE__, #holds, (holds))

// Thrown where a case cannot go on (a surface it needs was refused); RunCase catches it.
struct Stop {};

// Surfaces and pixels through the published calls alone; without the surface the
// case stops.
IDirectDrawSurface* MakeSurface(Probe& p, int width, int height, int key_low = -1, int key_high = -1);
// A flipping primary and its back buffer, in the mode the case took.
void MakeFlippingPrimary(Probe& p, IDirectDrawSurface** primary, IDirectDrawSurface** back);
void Paint(Probe& p, IDirectDrawSurface* surface, const PixelFunction& picture);
// Every pixel against the function; tells the first few differences.
void ExpectPicture(Probe& p, int line, IDirectDrawSurface* surface, const PixelFunction& expected);
#define DDCASE_PICTURE(p, surface, expected) ::ddcases::ExpectPicture(p, __LINE__, surface, expected)

// A picture where neighbouring pixels differ, so a copy off by one shows.
uint8_t Ramp(int x, int y);

}  // namespace ddcases
