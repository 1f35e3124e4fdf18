// Fault injection: QUIB_FAULT=Op[@n][=code],... makes the n-th call of a platform
// operation fail, so every failure path of the demo can be tried end to end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

enum class FaultOp {
  DirectDrawCreate,
  SetCooperativeLevel,
  SetDisplayMode,
  GetCaps,
  CreateSurface,
  GetAttachedSurface,
  CreatePalette,
  SetPalette,
  Flip,
  Blt,
  BltFast,
  GetDC,
  LoadImageA,
  FindResourceA,
  LockResource,
  CreateCompatibleDC,
  lopen,  // _lopen
  Count
};

namespace fault {

// The operation's name as QUIB_FAULT spells it ("_lopen" for lopen); null when out of range.
const char* OpName(FaultOp op);
// The operation named, if any.
std::optional<FaultOp> OpFromName(const char* name);
// True for the operations that report failure through an HRESULT, so that a code can
// be given; the others return a handle and fail with null.
bool ReturnsCode(FaultOp op);
// Every operation's name, ", " between them, for help and error texts.
std::string OpNames();

// Counts one call of op. Returns the result the call must give when this call is one
// that QUIB_FAULT names, else nothing.
std::optional<HRESULT> Injected(FaultOp op);

// Forgets all call counts and faults, and arms the given ones (tests use this).
struct Fault {
  FaultOp op;
  uint64_t call;  // counted from 1
  HRESULT code;
};
void Arm(const Fault* faults, int count);

// Reads a QUIB_FAULT value, Op[@n][=code],...: n a decimal call number from 1, code a
// 32-bit result in decimal (with an optional minus) or 0x hexadecimal, only on an
// operation that returns one. False, with the reason in *why, for anything else.
bool ParseFaults(std::string_view text, std::vector<Fault>* out, std::string* why);

// Calls are counted only while a fault is armed, or while counting is asked for
// (QUIB_FAULT_CALLS), so that a sweep can learn how many calls there are to fail.
void CountCalls(bool on);
// The calls of op counted since the last Arm.
uint64_t CallsMade(FaultOp op);
// "DirectDrawCreate=1 SetCooperativeLevel=1 ...": every operation with its count.
std::string CallsReport();

// One call of an operation that returns an HRESULT:
//   fault::Point point(FaultOp::Blt);
//   if (point.Fails()) return point.Code();
//   ... the work ...
//   return point.Result(DD_OK);
// A positive injected code lets the call do its work and return that code.
class Point {
 public:
  explicit Point(FaultOp op) : injected_(Injected(op)) {}
  bool Fails() const { return injected_ && FAILED(*injected_); }
  HRESULT Code() const { return *injected_; }
  HRESULT Result(HRESULT normal) const { return injected_ ? *injected_ : normal; }

 private:
  std::optional<HRESULT> injected_;
};

}  // namespace fault
