// QUIB_FAULT's operations, its parser, and the counts of each operation's calls.
#include "fault/fault.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace fault {
namespace {

// The one list of operations: the names QUIB_FAULT spells, in FaultOp's order, and
// how each reports failure.
struct Operation {
  FaultOp op;
  const char* name;
  bool returns_code;  // an HRESULT; otherwise a handle, null on failure
};
constexpr Operation kOperations[] = {
    {FaultOp::DirectDrawCreate, "DirectDrawCreate", true},
    {FaultOp::SetCooperativeLevel, "SetCooperativeLevel", true},
    {FaultOp::SetDisplayMode, "SetDisplayMode", true},
    {FaultOp::GetCaps, "GetCaps", true},
    {FaultOp::CreateSurface, "CreateSurface", true},
    {FaultOp::GetAttachedSurface, "GetAttachedSurface", true},
    {FaultOp::CreatePalette, "CreatePalette", true},
    {FaultOp::SetPalette, "SetPalette", true},
    {FaultOp::Flip, "Flip", true},
    {FaultOp::Blt, "Blt", true},
    {FaultOp::BltFast, "BltFast", true},
    {FaultOp::GetDC, "GetDC", true},
    {FaultOp::LoadImageA, "LoadImageA", false},
    {FaultOp::FindResourceA, "FindResourceA", false},
    {FaultOp::LockResource, "LockResource", false},
    {FaultOp::CreateCompatibleDC, "CreateCompatibleDC", false},
    {FaultOp::lopen, "_lopen", false},
};
// Together with the order check below, this lets an enumerator serve as the index of its own table
// entry. An operation added to FaultOp but not to the table stops the build.
static_assert(std::size(kOperations) == static_cast<size_t>(FaultOp::Count));
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < std::size(kOperations); ++i) {
    if (kOperations[i].op != static_cast<FaultOp>(i)) return false;
  }
  return true;
}
static_assert(InEnumOrder());

struct State {
  uint64_t calls[static_cast<int>(FaultOp::Count)] = {};
  std::vector<Fault> armed;
  bool counting = false;
};

// Built on the first call, so operations can be counted even while other static objects are still
// being constructed.
State& Current() {
  static State state;
  return state;
}

}  // namespace

const char* OpName(FaultOp op) {
  const int index = static_cast<int>(op);
  // Count is an enumerator without a table entry, so it is turned away along with values outside
  // the enum.
  if (index < 0 || index >= static_cast<int>(FaultOp::Count)) return nullptr;
  return kOperations[index].name;
}

std::optional<FaultOp> OpFromName(const char* name) {
  for (const Operation& o : kOperations) {
    if (std::strcmp(o.name, name) == 0) return o.op;
  }
  return std::nullopt;
}

bool ReturnsCode(FaultOp op) {
  const int index = static_cast<int>(op);
  return index >= 0 && index < static_cast<int>(FaultOp::Count) && kOperations[index].returns_code;
}

std::string OpNames() {
  std::string names;
  for (const Operation& o : kOperations) {
    if (!names.empty()) names += ", ";
    names += o.name;
  }
  return names;
}

// The counter is indexed without a range check, so op must be a real operation, not Count. With
// Flip armed at call 2, the first Flip raises the counter to 1 and matches nothing, the second
// reaches 2 and gets the code, and the third goes through again. When two faults name the same
// operation and call, the one armed first wins.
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
  // This also switches counting off, so CountCalls(true) has to come after Arm, not before it. The
  // faults are then copied, and a count of 0 leaves nothing armed.
  state = State{};
  state.armed.assign(faults, faults + count);
}

// Switching counting off keeps the counts gathered so far, and calls go on being counted while a
// fault is armed.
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
    report += kOperations[i].name;
    report += '=';
    report += std::to_string(Current().calls[i]);
  }
  return report;
}

}  // namespace fault
