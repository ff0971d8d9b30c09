// Starts SDL's video and joystick subsystems once per process. With no display to show windows on,
// SDL's offscreen driver is chosen, which still gives real OpenGL contexts, so everything above
// works headless.
#pragma once

// True when video is running (started now or before).
bool startVideoSystem();

// True when windows go to SDL's offscreen driver rather than a real display.
bool isHeadless();

// Whether there is a display to show windows on, as the environment tells before video starts.
bool displayAvailable();
