/*
 * Keeps the table of registered window classes, finds them by name for createWindow, and answers
 * the messages a procedure passes on. A class's name is copied into the table, while its icon
 * stays the caller's and must outlive the registration.
 */
#include "platform/WindowClass.h"

#include "math/Array.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowGeometry.h"

#include <cstring>

namespace {

// The name's 256 bytes include the terminating zero, so the longest name has 255 characters.
struct RegisteredClass {
    char name[256];
    WindowClass windowClass;
};

Array<RegisteredClass> &registeredClasses() {
    static Array<RegisteredClass> classes;
    return classes;
}

int indexOfClass(const char *name) {
    if (!name) return -1;
    Array<RegisteredClass> &classes = registeredClasses();
    for (unsigned i = 0; i < classes.getCount(); i++)
        if (std::strcmp(classes[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool registerWindowClass(const WindowClass &windowClass) {
    if (!windowClass.name || !windowClass.procedure) return false;
    size_t length = std::strlen(windowClass.name);
    if (length == 0 || length >= sizeof(RegisteredClass::name)) return false;
    if (indexOfClass(windowClass.name) >= 0) return false;
    RegisteredClass entry;
    std::memcpy(entry.name, windowClass.name, length + 1);
    // The copied record still points at the caller's name here; findWindowClass redirects it on
    // each lookup.
    entry.windowClass = windowClass;
    registeredClasses().add(entry);
    return true;
}

bool unregisterWindowClass(const char *name) {
    int index = indexOfClass(name);
    if (index < 0) return false;
    // The last entry moves into the gap, so a pointer from an earlier findWindowClass may now
    // describe another class.
    registeredClasses().removeBySwapWithLast(static_cast<unsigned>(index));
    return true;
}

const WindowClass *findWindowClass(const char *name) {
    int index = indexOfClass(name);
    if (index < 0) return nullptr;
    // Entries move when the table grows, so the name is pointed at the class's own copy here.
    RegisteredClass &entry = registeredClasses()[index];
    entry.windowClass.name = entry.name;
    return &entry.windowClass;
}

LResult defaultWindowProcedure(WindowHandle window, unsigned message, WParam, LParam lParam) {
    if (!isWindow(window)) return 0;
    switch (message) {
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const WindowPos *pos = reinterpret_cast<const WindowPos *>(lParam);
        if (!pos || (pos->flags & WindowPosNoSize)) return 0;
        WindowRect client;
        // The size is asked of the window because the record in lParam holds the outer one. A
        // minimised window reports 0 x 0.
        getClientRect(window, client);
        unsigned kind = window->minimized ? SizeMinimized : window->maximized ? SizeMaximized : SizeRestored;
        // Width goes in the low half and height in the high half: 640 x 480 is sent as 0x01E00280.
        sendMessage(window, WM_SIZE, kind, makeLParam(client.right, client.bottom));
        return 0;
    }
    default:
        return 0;
    }
}
