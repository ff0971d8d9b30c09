// The scene's silhouette and crease edges as a line list for the edge anti-aliasing pass.
#pragma once

#include "math/Array.h"
#include "math/Vector.h"
#include "models/Model.h"

// One end of an edge line, with the position of its other end.
struct EdgeLineVertex {
    vec3 position;
    vec3 other;
};

bool extractEdgeLines(const Model &model, Array<EdgeLineVertex> &lines);
