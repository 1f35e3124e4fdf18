// The Win32 subset that quib's platform layer provides: the window manager, GDI and
// the kernel services the demo calls, under their published names.
#pragma once

#include "winbase.h"
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

// The program's entry, written by the demo and called by the layer's start-up.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
