// One node of the BSP tree: a triangle whose plane splits space, and the subtrees behind and in front
// of it (the front subtree also holds the triangles lying in the plane).
#pragma once

#include "BspTriangle.h"

struct BspNode {
    BspNode *back = nullptr;
    BspNode *front = nullptr;
    BspTriangle tri;

    BspNode() = default;
    BspNode(const BspNode &) = delete;
    BspNode &operator=(const BspNode &) = delete;
    ~BspNode() {
        delete back;
        delete front;
    }
};
