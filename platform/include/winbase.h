// Kernel services of quib's platform layer: the module, start-up information,
// resources, file reading and the debugger output.
#pragma once

#include "windef.h"

typedef struct _STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

#define STARTF_USESHOWWINDOW 0x00000001

// The executable's own module for a null name; null for any other name (the layer
// loads no libraries).
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// Fills the record with the show command the process was started with.
void WINAPI GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo);
// The command line as the process got it, program name first.
LPSTR WINAPI GetCommandLineA(void);

// Writes the text unchanged to standard error, where a debugger's output would go.
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);

// Resources compiled into the executable, found by name or integer identifier.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);

// The old 16-bit file functions: the whole file through one handle.
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite);
UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
HFILE WINAPI _lclose(HFILE hFile);

void WINAPI Sleep(DWORD dwMilliseconds);
DWORD WINAPI GetLastError(void);
