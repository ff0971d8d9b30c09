// The unit sphere every light volume is drawn with: an octahedron subdivided three times.
#pragma once

#include "models/Model.h"

// Fills an empty model with 512 unshared triangles: one position stream of 1536 unit vectors with the
// indices 0 ... 1535, and one draw batch over all of them.
void buildLightSphere(Model &sphere);
