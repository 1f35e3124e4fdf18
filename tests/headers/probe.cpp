// Evaluates, under whichever header set is on the include path, the entries that
// tests/headers/check_headers.py lists from quib's public headers: macro values, record
// sizes and field offsets, type sizes and signedness. entries.inc holds one QUIB_*
// entry a line, in the order of the generated names list.
//
// Built to run, it prints the values one a line. Built with QUIB_PROBE_OBJECT, it only
// holds them in the section .qprobe of its object file, all computed by the compiler
// (constinit), for an architecture nothing here can run; pointer values are then left
// to a run.
#include <ddraw.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

namespace quib_probe {

// A pointer value in an object-only build; never the value of an integer constant.
constexpr long long kPointer = -0x7051000000000001LL;

template <class T>
constexpr long long Integer(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return 0;
  } else {
    return static_cast<long long>(value);
  }
}

template <class T>
long long Address(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<long long>(reinterpret_cast<uintptr_t>(value));
  } else {
    return 0;
  }
}

template <class T>
constexpr long long Signed() {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::is_signed_v<T> ? 1 : 0;
  } else {
    return 0;
  }
}

}  // namespace quib_probe

#ifdef QUIB_PROBE_OBJECT
#define QUIB_POINTER(expr) quib_probe::kPointer
#define QUIB_STORAGE constinit __attribute__((section(".qprobe"), used))
#else
#define QUIB_POINTER(expr) quib_probe::Address(expr)
#define QUIB_STORAGE
#endif

// The value of a constant, an integer or (as its address) a pointer; the branch not
// taken is never evaluated, so a pointer built by a function call stays out of a
// compile-time build.
#define QUIB_VALUE(expr) (std::is_pointer_v<decltype(expr)> ? QUIB_POINTER(expr) : quib_probe::Integer(expr)),
#define QUIB_SIZE(type) static_cast<long long>(sizeof(type)),
#define QUIB_ALIGN(type) static_cast<long long>(alignof(type)),
#define QUIB_SIGNED(type) quib_probe::Signed<type>(),
#define QUIB_OFFSET(record, field) static_cast<long long>(offsetof(record, field)),
#define QUIB_FIELD_SIZE(record, field) static_cast<long long>(sizeof(record::field)),
#define QUIB_FIELD_SIGNED(record, field) quib_probe::Signed<decltype(record::field)>(),
// A macro whose expansion is empty or only an attribute: 1 when it is defined.
#define QUIB_TEXT(...) #__VA_ARGS__
#define QUIB_EXPANDED(...) QUIB_TEXT(__VA_ARGS__)
#define QUIB_DEFINED(name) (std::string_view(QUIB_EXPANDED(name)) != #name ? 1LL : 0LL),

extern QUIB_STORAGE const long long kProbe[] = {
#include "entries.inc"
    0};

#ifndef QUIB_PROBE_OBJECT
int main() {
  for (size_t i = 0; i + 1 < sizeof kProbe / sizeof kProbe[0]; ++i) std::printf("%lld\n", kProbe[i]);
  return 0;
}
#endif
