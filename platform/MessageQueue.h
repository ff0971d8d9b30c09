// The message queue of the program's one thread. Posted messages wait in order; SDL's events are
// turned into messages as they are taken (window changes are sent to the procedure at once, input
// is posted). After those come the quit message and, last, WM_PAINT for every window that was
// invalidated, so a loop that invalidates before it pumps gets one paint message per iteration.
#pragma once

#include "platform/WindowMessages.h"

// Takes the next message without waiting; false when there is none.
bool peekMessage(Message &message);
// Hands the message to its window's procedure; 0 for messages without a live window.
LResult dispatchMessage(const Message &message);

bool postMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
// Calls the window's procedure now; 0 when the window is not live.
LResult sendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
// WM_QUIT with the exit code as wParam comes once the posted messages are taken.
void postQuitMessage(int exitCode);

// Asks for a WM_PAINT for the whole client area.
bool invalidateWindow(WindowHandle window);
// The area to paint: the client rectangle, or empty while the window is minimised or hidden.
bool beginPaint(WindowHandle window, WindowRect &paintRect);
void endPaint(WindowHandle window);

// Drops the posted messages of a window that is being destroyed.
void discardMessagesFor(WindowHandle window);
