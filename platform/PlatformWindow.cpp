#include "PlatformWindow.h"

#include "VideoSystem.h"

#include <SDL.h>

#include <cstdio>

WindowHandle createPlatformWindow(const char *caption, int x, int y, int width, int height, bool popup) {
    if (!startVideoSystem()) return nullptr;
    // Every window can take the device's context: OpenGL 4.5 core, no depth or stencil in the
    // default framebuffer (the back buffer is a texture of its own), double-buffered.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
    SDL_Window *sdl = SDL_CreateWindow(caption, x, y, width, height, flags);
    if (!sdl) {
        std::fprintf(stderr, "Error: couldn't create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    WindowHandle window = new PlatformWindow;
    window->sdl = sdl;
    return window;
}

void destroyPlatformWindow(WindowHandle window) {
    if (!window) return;
    SDL_DestroyWindow(window->sdl);
    delete window;
}
