// The camera of the unattended runs' flights, the fly-through and the soak's loop: from the start
// pose, turned aside and carried along the corridor, kept inside the scene by collisions.
#pragma once

class App;

// The start pose turned by half a radian times sin(turn), then moved `distance` along the heading
// (-sin yaw, 0, -cos yaw). That heading is not the view's forward (-sin yaw, 0, cos yaw): the flights
// drift back across the hall while the camera looks ahead, and the published pictures and the soak's
// loop were made along this path.
void flyFromStart(App &app, float turn, float distance);
