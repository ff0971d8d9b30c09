#include "VideoSystem.h"

#include "platform/SystemServices.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

const char *namedDisplay() {
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *name = std::getenv(variable);
        if (name && *name) return name;
    }
    return nullptr;
}

bool displayAvailable() {
    const char *requested = std::getenv("SDL_VIDEODRIVER");
    if (requested && *requested) return std::strcmp(requested, "offscreen") != 0;
    return namedDisplay() != nullptr;
}

bool startVideoSystem() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!displayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The GL driver counts the processors it may use when it is loaded, and sizes its rasterizer
    // threads by them.
    ThreadStartUnpinned driverThreads;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "Error: couldn't start video: %s\n", SDL_GetError());
        return false;
    }
    // The GL library stays loaded for the whole run. Otherwise SDL unloads it with the last GL window
    // and loads it again for the next, at every restart, and the driver's allocations of the first
    // load are lost each time.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

bool isHeadless() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}
