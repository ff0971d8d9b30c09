/*
 * Keeps the list of live windows and carries each one from creation to destruction, with SDL doing
 * the work on screen. A handle counts as valid while it is in that list, and the functions that
 * take one check this before reading through it. createWindow lists a window before its first
 * message, and destroyWindow takes it off after WM_DESTROY. A procedure may destroy its own window
 * while handling a message, so creation checks the handle again after each one it sends.
 */
#include "platform/Window.h"

#include "math/Array.h"
#include "platform/MessageQueue.h"
#include "platform/WindowClass.h"
#include "platform/WindowGeometry.h"

#include <SDL.h>

namespace {

// The key under which an SDL window stores the pointer back to its record; createWindow writes it
// and windowFromSdlId reads it.
const char *const windowDataName = "qv.window";

Array<WindowHandle> &liveWindows() {
    static Array<WindowHandle> windows;
    return windows;
}

// Compares addresses only and never reads through the handle, so it can be asked about a window
// that is already gone. Null gives -1.
int indexOfWindow(WindowHandle window) {
    if (!window) return -1;
    Array<WindowHandle> &windows = liveWindows();
    for (unsigned i = 0; i < windows.getCount(); i++)
        if (windows[i] == window) return static_cast<int>(i);
    return -1;
}

void applyIcon(SDL_Window *sdl, const WindowIcon *icon) {
    if (!icon || !icon->pixels || icon->width <= 0 || icon->height <= 0) return;
    // The surface borrows the pixels, with rows packed at four bytes a pixel (a 32-pixel row is
    // 128 bytes). SDL copies the image when it sets the icon, so the surface can be freed right
    // after.
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(icon->pixels), icon->width,
                                                              icon->height, 32, icon->width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(sdl, surface);
    SDL_FreeSurface(surface);
}

struct ClientArea {
    int x, y, width, height;
};

// The client area inside an outer rectangle of that style, at least 1 x 1.
ClientArea clientAreaOf(uint32_t style, int x, int y, int width, int height) {
    // With a frame of 4 left, 30 top, 4 right and 4 bottom, an outer 648 x 514 at (100, 100)
    // leaves a client area of 640 x 480 at (104, 130).
    const WindowRect frame = frameBordersOf(style);
    const int clientWidth = width - frame.left - frame.right, clientHeight = height - frame.top - frame.bottom;
    return ClientArea{x + frame.left, y + frame.top, clientWidth < 1 ? 1 : clientWidth,
                      clientHeight < 1 ? 1 : clientHeight};
}

}  // namespace

WindowHandle createWindow(const char *className, const char *caption, uint32_t style, int x, int y, int width,
                          int height) {
    // This points into the class table, which may change when a procedure registers or unregisters
    // a class, so it is used only before the first message is sent.
    const WindowClass *windowClass = findWindowClass(className);
    if (!windowClass) return nullptr;
    // Closing a window is the program's decision (WM_CLOSE), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");

    const ClientArea client = clientAreaOf(style, x, y, width, height);
    WindowHandle window = createPlatformWindow(caption ? caption : "", client.x, client.y, client.width,
                                               client.height, (style & WindowStylePopup) != 0);
    if (!window) return nullptr;
    window->procedure = windowClass->procedure;
    window->style = style;
    // Reads back the size SDL really gave, which can differ from the one asked for.
    SDL_GetWindowSize(window->sdl, &window->clientWidth, &window->clientHeight);
    SDL_SetWindowData(window->sdl, windowDataName, window);
    applyIcon(window->sdl, windowClass->icon);
    // Must come before WM_CREATE: calls the procedure makes on its new window would otherwise fail
    // the isWindow check.
    liveWindows().add(window);

    if (sendMessage(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE and still answered something
    // other than -1; the record must not be read then.
    if (!isWindow(window)) return nullptr;
    sendMessage(window, WM_SIZE, SizeRestored, makeLParam(window->clientWidth, window->clientHeight));
    return isWindow(window) ? window : nullptr;
}

bool destroyWindow(WindowHandle window) {
    if (!isWindow(window) || window->destroying) return false;
    // The window stays valid while its procedure handles WM_DESTROY; a second destroy from inside
    // the handler does nothing.
    window->destroying = true;
    if (window->procedure) window->procedure(window, WM_DESTROY, 0, 0);
    // The index is looked up only now because the handler may have created or destroyed other
    // windows, and a removal moves the last window into the gap.
    liveWindows().removeBySwapWithLast(static_cast<unsigned>(indexOfWindow(window)));
    discardMessagesFor(window);
    destroyPlatformWindow(window);
    return true;
}

bool isWindow(WindowHandle window) { return indexOfWindow(window) >= 0; }

bool showWindow(WindowHandle window, bool show) {
    if (!isWindow(window)) return false;
    if (show)
        SDL_ShowWindow(window->sdl);
    else
        SDL_HideWindow(window->sdl);
    window->visible = show;
    // Showing asks for a paint, and hiding drops one that was still pending.
    window->needsPaint = show;
    return true;
}

bool setWindowCaption(WindowHandle window, const char *caption) {
    if (!isWindow(window) || !caption) return false;
    SDL_SetWindowTitle(window->sdl, caption);
    return true;
}

bool setWindowStyle(WindowHandle window, uint32_t style, int x, int y, int width, int height) {
    if (!isWindow(window)) return false;
    const SDL_bool framed = (style & WindowStylePopup) ? SDL_FALSE : SDL_TRUE;
    SDL_SetWindowBordered(window->sdl, framed);
    SDL_SetWindowResizable(window->sdl, framed);
    window->style = style;
    const ClientArea client = clientAreaOf(style, x, y, width, height);
    SDL_SetWindowSize(window->sdl, client.width, client.height);
    SDL_SetWindowPosition(window->sdl, client.x, client.y);
    return true;
}

// Leaves clientWidth and clientHeight as they are, since SDL may settle on another size.
bool setClientSize(WindowHandle window, int width, int height) {
    if (!isWindow(window) || width < 1 || height < 1) return false;
    SDL_SetWindowSize(window->sdl, width, height);
    return true;
}

unsigned windowCount() { return liveWindows().getCount(); }

// Indexes hold only until the next window is destroyed, because removal reorders the list. Past
// the end the answer is null.
WindowHandle windowAt(unsigned index) { return index < liveWindows().getCount() ? liveWindows()[index] : nullptr; }

WindowHandle windowFromSdlId(uint32_t sdlWindowId) {
    SDL_Window *sdl = SDL_GetWindowFromID(sdlWindowId);
    if (!sdl) return nullptr;
    // An SDL window without this data gives null, which isWindow turns down.
    WindowHandle window = static_cast<WindowHandle>(SDL_GetWindowData(sdl, windowDataName));
    return isWindow(window) ? window : nullptr;
}
