/*
 * Tests the path first, because the sphere push looks only at the end point.
 */
#include "CameraCollision.h"

vec3 moveWithCollision(const BspTree &tree, const vec3 &oldPosition, const vec3 &newPosition) {
    vec3 position = newPosition;
    vec3 hit;
    const BspTriangle *wall;
    if (tree.segmentHits(oldPosition, newPosition, newPosition - oldPosition, &hit, &wall)) {
        position = hit + wall->plane.xyz();
    }
    // Needed after a hit too: one unit from the wall is still within the radius.
    tree.pushSphereOut(position, CameraCollisionRadius);
    return position;
}
