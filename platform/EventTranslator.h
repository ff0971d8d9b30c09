// Turns one SDL event into the window messages a Windows program would get for it: key events as
// virtual keys, Alt combinations as system keys, the mouse in client coordinates, the wheel in
// units of 120, and window changes as WM_WINDOWPOSCHANGED (sent) and WM_CLOSE (posted).
#pragma once

#include <SDL_events.h>

void translateEvent(const SDL_Event &event);
