// The flat tangent frame of one textured triangle, used by Model::addFaceFrames.
#pragma once

#include "math/Vector.h"
#include "models/VertexStream.h"

struct FaceFrame {
    vec3 tangent;   // the direction in which the first texture coordinate grows
    vec3 binormal;  // the direction in which the second one grows
    vec3 normal;    // the face normal, by the corners' winding
};

// Always unit vectors, where the division would make NaNs: a triangle without area gets the frame
// of the x, y and z axes, and texture coordinates without area (or a tangent along no direction)
// give a tangent and binormal perpendicular to the normal.
FaceFrame computeFaceFrame(const vec3 corner[3], const float uv[3][2]);

// A stream's value as a point or a texture coordinate; components the stream lacks read as 0.
vec3 streamValueAsVec3(const VertexStream &stream, uint32_t index);
void streamValueAsUv(const VertexStream &stream, uint32_t index, float uv[2]);
