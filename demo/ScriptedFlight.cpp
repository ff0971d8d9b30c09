/*
 * Resets the camera first, so calls don't add up, then turns and moves it, colliding only if
 * app.bsp exists.
 */
#include "demo/ScriptedFlight.h"

#include "demo/App.h"
#include "math/CameraCollision.h"

#include <cmath>

void flyFromStart(App &app, float turn, float distance) {
    app.resetCamera();
    app.wy += 0.5f * std::sin(turn);
    const vec3 glide = vec3(-std::sin(app.wy), 0, -std::cos(app.wy)) * distance;
    app.camPos = app.bsp ? moveWithCollision(*app.bsp, app.camPos, app.camPos + glide) : app.camPos + glide;
}
