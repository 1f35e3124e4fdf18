// The processor variant of the pixel loops: what the machine supports, the best chosen once.
#include "cpu/variant.h"

#include <initializer_list>

namespace cpu {
namespace {

Variant BestVariant() {
  for (Variant v : {Variant::Avx2, Variant::Sse2, Variant::Neon}) {
    if (VariantSupported(v)) return v;
  }
  return Variant::Plain;
}

// Chosen on first use, so a blit made by another file's static initialiser finds it.
Variant& Chosen() {
  static Variant chosen = BestVariant();
  return chosen;
}

}  // namespace

const char* VariantName(Variant variant) {
  switch (variant) {
    case Variant::Plain: return "plain";
    case Variant::Sse2: return "sse2";
    case Variant::Avx2: return "avx2";
    case Variant::Neon: return "neon";
  }
  return "?";
}

bool VariantSupported(Variant variant) {
  switch (variant) {
    // NOLINTNEXTLINE(bugprone-branch-clone): each variant says for itself why it runs
    case Variant::Plain: return true;
#if defined(__x86_64__)
    case Variant::Sse2: return true;  // part of x86-64 itself
    case Variant::Avx2:
      __builtin_cpu_init();                   // may run before the runtime's own initialisers
      return __builtin_cpu_supports("avx2");  // false too when the system keeps no AVX state
#endif
#if defined(__aarch64__)
    case Variant::Neon: return true;  // Advanced SIMD is part of the AArch64 ABI
#endif
    default: return false;
  }
}

Variant ActiveVariant() { return Chosen(); }

bool UseVariant(Variant variant) {
  if (!VariantSupported(variant)) return false;
  Chosen() = variant;
  return true;
}

}  // namespace cpu
