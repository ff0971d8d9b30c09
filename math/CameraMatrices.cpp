/*
 * Composes the frame's world-to-clip matrix and its inverse path from pixels back to the world.
 */
#include "CameraMatrices.h"

#include <cmath>

mat4 textureToClipMatrix() {
    // Texture (0, 0) becomes clip (-1, 1) and (1, 1) becomes (1, -1); the negative y scale turns
    // the axis over.
    return translationMatrix(vec3(-1, 1, 0)) * scaleMatrix(vec3(2, -2, 1));
}

CameraMatrices cameraMatrices(int width, int height, float pitch, float yaw, const vec3 &position) {
    CameraMatrices m;
    m.projection = remapDepthRange(perspectiveMatrix(width, height));
    // The view undoes the camera's placement, hence the negated angles and position.
    m.view = pitchYawMatrix(-pitch, -yaw);
    m.view.translate(-position);
    m.viewProj = m.projection * m.view;
    m.pixelToWorld = inverse(m.viewProj) * textureToClipMatrix() *
                     scaleMatrix(vec3(1.0f / float(width), 1.0f / float(height), 1));
    return m;
}

CameraBasis cameraBasis(float pitch, float yaw) {
    return {vec3(std::cos(yaw), 0, std::sin(yaw)),
            vec3(-std::sin(pitch) * std::sin(yaw), std::cos(pitch), std::sin(pitch) * std::cos(yaw)),
            vec3(-std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw))};
}
