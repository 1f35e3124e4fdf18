// Placeholder until the grid lands.
#include "effects/grid.h"

int32_t GridHeight = 199;
int32_t GridShrinking = 1;

void DrawPattern() {}
HRESULT ClearVideoBuffer(DWORD) { return DD_OK; }
int32_t StepGrid() { return 0; }
int32_t BandDoublings(int32_t, int32_t* remainder) { return *remainder = 0; }
int32_t BlockDoublings(int32_t, int32_t* remainder) { return *remainder = 0; }
