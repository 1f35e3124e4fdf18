// Placeholder until the frame composition lands.
#include "effects/frame.h"

void RenderFrame() {}
void PresentVideoBuffer(LPDIRECTDRAWSURFACE) {}
void InitEffects() {}
