// Writes out the sprite path, one entry a line: entry, x, y. Built apart at -O0 and at
// -O2 so that the tests can check the table does not depend on the optimisation level.
#include <cstdio>

#include "effects/sprite.h"

int main() {
  BuildSpritePath();
  for (int k = 0; k < SpritePathLength; ++k) std::printf("%d %d %d\n", k, SpritePathX[k], SpritePathY[k]);
  return 0;
}
