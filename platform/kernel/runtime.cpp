// _controlfp: the precision control word, the x87's own where there is one, else kept here.
#include "kernel/runtime.h"

#include <cstdint>

namespace {

// x87 precision field (bits 8-9): 00 single, 10 double, 11 extended.
unsigned int FromX87(uint16_t word) {
  switch ((word >> 8) & 3) {
    case 0: return _PC_24;
    case 2: return _PC_53;
    default: return _PC_64;
  }
}

uint16_t ToX87(uint16_t word, unsigned int precision) {
  const uint16_t field = precision == _PC_24 ? 0 : precision == _PC_53 ? 2 : 3;
  return static_cast<uint16_t>((word & ~0x0300u) | (field << 8));
}

#if defined(__x86_64__) || defined(__i386__)
uint16_t ReadControlWord() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
void WriteControlWord(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
#else
uint16_t emulated_word = 0x037F;
uint16_t ReadControlWord() { return emulated_word; }
void WriteControlWord(uint16_t word) { emulated_word = word; }
#endif

}  // namespace

unsigned int _controlfp(unsigned int new_value, unsigned int mask) {
  uint16_t word = ReadControlWord();
  if (mask & _MCW_PC) {
    word = ToX87(word, new_value & _MCW_PC);
    WriteControlWord(word);
  }
  return FromX87(word);
}
