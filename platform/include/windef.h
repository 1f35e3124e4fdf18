// Basic Windows types for quib's platform layer.
//
// Sizes follow the Windows ABIs: LONG and DWORD are 32 bits wide whatever the host's
// `long` is, and pointer-sized types follow the architecture, so records keep their
// published layouts (tests/headers/check_headers.py holds them to the platform's).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int32_t BOOL;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef int32_t HRESULT;
typedef uint32_t COLORREF;

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles are opaque pointers to the layer's own objects; each kind its own type, so
// passing a pen where a window is wanted does not compile.
#define QUIB_DECLARE_HANDLE(name) \
  struct name##__;                \
  typedef struct name##__* name
QUIB_DECLARE_HANDLE(HWND);
QUIB_DECLARE_HANDLE(HINSTANCE);
QUIB_DECLARE_HANDLE(HDC);
QUIB_DECLARE_HANDLE(HPEN);
QUIB_DECLARE_HANDLE(HBITMAP);
QUIB_DECLARE_HANDLE(HBRUSH);
QUIB_DECLARE_HANDLE(HICON);
QUIB_DECLARE_HANDLE(HMENU);
QUIB_DECLARE_HANDLE(HRSRC);
QUIB_DECLARE_HANDLE(HPALETTE);
#undef QUIB_DECLARE_HANDLE

typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef int HFILE;

#define HFILE_ERROR (static_cast<HFILE>(-1))

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

// The headers are C++ only: their macros cast as C++ does, so the layer's own code
// builds with -Wold-style-cast while the demo keeps its casts.
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define MAKELONG(a, b) (static_cast<LONG>(static_cast<DWORD>(LOWORD(a)) | (static_cast<DWORD>(LOWORD(b)) << 16)))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))

// Integer resource identifiers travel in the pointer of a name. IS_INTRESOURCE takes
// the name or a plain number, as the published one does: the functional cast is the
// one C++ cast that converts both.
#define IS_INTRESOURCE(r) ((ULONG_PTR(r) >> 16) == 0)
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// Result codes shared by the kernel and COM.
#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002))
#define E_POINTER (static_cast<HRESULT>(0x80004003))
#define E_FAIL (static_cast<HRESULT>(0x80004005))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000E))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057))
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
