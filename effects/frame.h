// The frame: its composition in VideoBuffer and its copy into BackBuffer.
#pragma once

#include <ddraw.h>

// Composes one frame in VideoBuffer and copies it whole into BackBuffer; every effect
// moves on by one step. Called by the main loop whenever the queue is empty.
void RenderFrame();
// The finished frame into BackBuffer: one full-screen fast blit, no colour key.
void PresentVideoBuffer(LPDIRECTDRAWSURFACE source);
// The one-time preparation at the end of set-up: the sprite path, a black VideoBuffer.
void InitEffects();
