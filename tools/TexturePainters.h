// The painters of the demo's five materials; each paints one tiling 512 x 512 texture with its relief.
#pragma once

#include "tools/TextureTexel.h"

Texel paintWood(int x, int y);          // beams, frames and trims: long boards of grained wood
Texel paintStoneWall(int x, int y);     // cut sandstone blocks in irregular courses with mortar joints
Texel paintOakPlanks(int x, int y);     // light oak floor planks of staggered lengths
Texel paintLightPanel(int x, int y);    // a bright diffuser panel with a louvre grid in a metal frame
Texel paintParquet(int x, int y);       // dark basket-weave parquet
