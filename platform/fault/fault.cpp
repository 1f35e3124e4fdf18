#include "fault/fault.h"

#include <cstring>
#include <vector>

namespace fault {
namespace {

constexpr const char* kOpNames[] = {
    "DirectDrawCreate",
    "SetCooperativeLevel",
    "SetDisplayMode",
    "GetCaps",
    "CreateSurface",
    "GetAttachedSurface",
    "CreatePalette",
    "SetPalette",
    "Flip",
    "Blt",
    "BltFast",
    "GetDC",
    "LoadImageA",
    "FindResourceA",
    "LockResource",
    "CreateCompatibleDC",
    "_lopen",
};
static_assert(sizeof kOpNames / sizeof kOpNames[0] == static_cast<size_t>(FaultOp::Count));

struct State {
  uint64_t calls[static_cast<int>(FaultOp::Count)] = {};
  std::vector<Fault> armed;
  bool counting = false;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

const char* OpName(FaultOp op) {
  const int index = static_cast<int>(op);
  if (index < 0 || index >= static_cast<int>(FaultOp::Count)) return nullptr;
  return kOpNames[index];
}

std::optional<FaultOp> OpFromName(const char* name) {
  for (int i = 0; i < static_cast<int>(FaultOp::Count); ++i) {
    if (std::strcmp(kOpNames[i], name) == 0) return static_cast<FaultOp>(i);
  }
  return std::nullopt;
}

std::optional<HRESULT> Injected(FaultOp op) {
  State& state = Current();
  if (state.armed.empty() && !state.counting) return std::nullopt;  // the usual case: nothing to count
  const uint64_t call = ++state.calls[static_cast<int>(op)];
  for (const Fault& f : state.armed) {
    if (f.op == op && f.call == call) return f.code;
  }
  return std::nullopt;
}

void Arm(const Fault* faults, int count) {
  State& state = Current();
  state = State{};
  state.armed.assign(faults, faults + count);
}

void CountCalls(bool on) { Current().counting = on; }

uint64_t CallsMade(FaultOp op) {
  const int index = static_cast<int>(op);
  if (index < 0 || index >= static_cast<int>(FaultOp::Count)) return 0;
  return Current().calls[index];
}

std::string CallsReport() {
  std::string report;
  for (int i = 0; i < static_cast<int>(FaultOp::Count); ++i) {
    if (i) report += ' ';
    report += kOpNames[i];
    report += '=';
    report += std::to_string(Current().calls[i]);
  }
  return report;
}

}  // namespace fault
