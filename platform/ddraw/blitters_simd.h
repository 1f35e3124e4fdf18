// The keyed row loops behind CopyRowsKeyed, one per processor family. A source pixel p
// is keyed, and leaves its target pixel alone, when (p - low) mod 256 <= span: the key
// range low..low+span in one subtraction and one unsigned compare. The target row and
// the source row never overlap (CopyRowsKeyed reads such a row through scratch first).
#pragma once

#include <cstdint>

namespace ddraw::rows {

using KeyedRowLoop = void (*)(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span);

void KeyedRowPlain(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span);

#if defined(__x86_64__)
void KeyedRowSse2(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span);
// Only on a processor with AVX2 (cpu::VariantSupported).
void KeyedRowAvx2(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span);
#endif

#if defined(__aarch64__)
void KeyedRowNeon(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span);
#endif

}  // namespace ddraw::rows
