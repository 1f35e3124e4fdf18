// Which processor family's pixel loops the layer runs: plain C++ everywhere, 16-byte
// SSE2 on every x86-64, 32-byte AVX2 where the processor and the system have it, and
// 16-byte NEON (Advanced SIMD) on every 64-bit ARM. The best one the machine supports
// is chosen once, on first use, and every pixel loop (the blitters' keyed rows, the
// outputs' palette lookup, the picture scaler) follows that one choice.
#pragma once

namespace cpu {

enum class Variant { Plain, Sse2, Avx2, Neon };
// Listed from the plainest to the widest; a processor has at most one family's.
inline constexpr Variant kVariants[] = {Variant::Plain, Variant::Sse2, Variant::Avx2, Variant::Neon};

const char* VariantName(Variant variant);
bool VariantSupported(Variant variant);
Variant ActiveVariant();
// Makes the pixel loops use this variant from now on, for the tests and the benchmark
// to hold each one to the plain loops; false, changing nothing, when unsupported.
bool UseVariant(Variant variant);

}  // namespace cpu
