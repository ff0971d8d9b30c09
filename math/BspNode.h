// One node of the BSP tree: a triangle whose plane splits space, and the subtrees behind and in front
// of it (the front subtree also holds the triangles lying in the plane). The tree owns all nodes.
#pragma once

#include "BspTriangle.h"

struct alignas(64) BspNode {
    BspNode *back;
    BspNode *front;
    BspTriangle tri;
};
