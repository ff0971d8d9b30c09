#include "VideoSystem.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool displayAvailable() {
    const char *requested = std::getenv("SDL_VIDEODRIVER");
    if (requested && *requested) return std::strcmp(requested, "offscreen") != 0;
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool startVideoSystem() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!displayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "Error: couldn't start video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool isHeadless() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}
