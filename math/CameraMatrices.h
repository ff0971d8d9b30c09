// The matrices of one frame, built from the back-buffer size and the camera's pitch, yaw and
// position: what the scene shaders receive as "ViewProj" and "ViewProjInv".
#pragma once

#include "Matrix.h"

struct CameraMatrices {
    mat4 projection;    // reversed depth: near plane at 1, far plane at 0
    mat4 view;
    mat4 viewProj;
    mat4 pixelToWorld;  // (pixel x, pixel y, depth, 1) to homogeneous world coordinates
};

// Maps texture coordinates (0..1, y down) to clip coordinates.
mat4 textureToClipMatrix();

CameraMatrices cameraMatrices(int width, int height, float pitch, float yaw, const vec3 &position);
