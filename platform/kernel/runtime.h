// The C runtime's floating-point precision control.
#pragma once

#define _MCW_PC 0x00030000u
#define _PC_64 0x00000000u
#define _PC_53 0x00010000u
#define _PC_24 0x00020000u

// Sets the bits of the control word that mask selects and returns the new word. On
// x86 this is the x87 precision field; SSE arithmetic is double precision anyway.
unsigned int _controlfp(unsigned int new_value, unsigned int mask);
