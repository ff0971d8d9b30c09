// The matrices of one frame, built from the back-buffer size and the camera's pitch, yaw and
// position: what the scene shaders receive as "ViewProj" and "ViewProjInv"; and the camera's own
// directions, along which it flies.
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

// The camera's right, up and forward in world space: the rows of the view's rotation. A positive
// pitch looks down; yaw 0 looks along +z and a yaw of pi/2 along -x.
struct CameraBasis {
    vec3 right, up, forward;
};

CameraBasis cameraBasis(float pitch, float yaw);
