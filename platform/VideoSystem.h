// Starts SDL's video and joystick subsystems once per process. With no display to show windows on,
// SDL's offscreen driver is chosen, which still gives real OpenGL contexts, so everything above
// works headless.
#pragma once

// True when video is running (started now or before).
bool startVideoSystem();

// True when windows go to SDL's offscreen driver rather than a real display. SDL also falls back to
// it by itself when the display the environment names can't be opened.
bool isHeadless();

// Whether there is a display to show windows on, as the environment tells before video starts.
bool displayAvailable();
// The display the environment names (DISPLAY, else WAYLAND_DISPLAY); null when it names none.
const char *namedDisplay();
