// The camera of the unattended runs' flights, the fly-through and the soak's loop: from the start
// pose, turned aside and carried along the corridor, kept inside the scene by collisions.
#pragma once

class App;

// The start pose turned by half a radian times sin(turn), then moved `distance` along its view.
void flyFromStart(App &app, float turn, float distance);
