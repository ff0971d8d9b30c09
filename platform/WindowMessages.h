// The message vocabulary between the platform layer and a window procedure: message records,
// window rectangles and points, and the message numbers, size kinds and flags that the framework
// dispatches on. The numbers are the ones Windows programs know, so handlers read as they would there.
#pragma once

#include <cstdint>

struct PlatformWindow;
using WindowHandle = PlatformWindow *;

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

using WindowProcedure = LResult (*)(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

struct WindowPoint {
    int x = 0;
    int y = 0;
};

// Right and bottom are exclusive, so the width is right - left.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline bool isRectEmpty(const WindowRect &rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

struct Message {
    WindowHandle window = nullptr;  // null for the quit message
    unsigned message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

enum : unsigned {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
};

// wParam of WM_SIZE.
enum : unsigned { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };

// Mouse-message wParam bits: buttons and modifier keys held.
enum : unsigned { MouseKeyLeft = 0x01, MouseKeyRight = 0x02, MouseKeyShift = 0x04, MouseKeyControl = 0x08, MouseKeyMiddle = 0x10 };

// One wheel notch; finer wheels send fractions of it.
constexpr int WheelDelta = 120;

// Key-message lParam: repeat count in bits 0-15, then these bits.
constexpr uint32_t KeyDataAltDown = 1u << 29;
constexpr uint32_t KeyDataWasDown = 1u << 30;
constexpr uint32_t KeyDataReleased = 1u << 31;

// WM_WINDOWPOSCHANGED carries a pointer to this record in lParam; the size is the outer one.
struct WindowPos {
    WindowHandle window = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned flags = 0;
};

enum : unsigned { WindowPosNoSize = 0x0001, WindowPosNoMove = 0x0002 };

// Packing and unpacking of the 16-bit halves of a message parameter.
inline LParam makeLParam(int low, int high) {
    return static_cast<LParam>(static_cast<uint32_t>(low & 0xFFFF) | (static_cast<uint32_t>(high & 0xFFFF) << 16));
}
inline unsigned lowWord(uintptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
inline unsigned highWord(uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }
inline int signedLowWord(uintptr_t value) { return static_cast<int16_t>(value & 0xFFFF); }
inline int signedHighWord(uintptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }
