// One step of the flying camera against the collision tree: the move stops one unit in front of the
// first wall it would cross, and the camera's sphere is then pushed out of nearby walls.
#pragma once

#include "BspTree.h"

constexpr float CameraCollisionRadius = 35.0f;

vec3 moveWithCollision(const BspTree &tree, const vec3 &oldPosition, const vec3 &newPosition);
