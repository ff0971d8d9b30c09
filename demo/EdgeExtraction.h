// The scene's geometric edges as a line list for the edge anti-aliasing pass: every distinct triangle
// edge except those between nearly coplanar triangles, each written as two line vertices.
#pragma once

#include "math/Array.h"
#include "math/Vector.h"
#include "models/Model.h"

// One endpoint of an edge line, the layout of the edge vertex buffer: the shader gets both ends.
struct EdgeLineVertex {
    vec3 position;
    vec3 other;
};
static_assert(sizeof(EdgeLineVertex) == 24, "the edge vertex buffer holds 24-byte vertices");

// Reads the model's triangle list from its first stream (3-component positions, deduplicated so that
// equal positions share an index). lines receives, in order of each edge's first appearance, the
// kept edges as (lower index end, higher) then (higher, lower). An edge is dropped when a later
// triangle on it has a normal whose dot product with the first triangle's is above 0.99. False, with
// an error shown and lines empty, when the model has too many corners to index its edges.
bool extractEdgeLines(const Model &model, Array<EdgeLineVertex> &lines);
