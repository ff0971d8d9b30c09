// The user's clicks and key presses on the application's window, as window messages. They are sent
// at once, or posted for the next main-loop iteration where a click may end the device cycle (a
// sent one would return into a frame whose device is gone).
#pragma once

#include "gui/DropDownList.h"
#include "gui/Widget.h"
#include "platform/MessageQueue.h"

enum class Delivery { Send, Post };

inline void deliver(WindowHandle window, unsigned message, WParam wParam, LParam lParam, Delivery delivery) {
    if (delivery == Delivery::Post)
        postMessage(window, message, wParam, lParam);
    else
        sendMessage(window, message, wParam, lParam);
}

inline void clickAt(WindowHandle window, float x, float y, Delivery delivery = Delivery::Send) {
    deliver(window, WM_LBUTTONDOWN, MouseKeyLeft, makeLParam(int(x), int(y)), delivery);
    deliver(window, WM_LBUTTONUP, 0, makeLParam(int(x), int(y)), delivery);
}

inline void clickOn(WindowHandle window, const Widget &widget, Delivery delivery = Delivery::Send) {
    clickAt(window, widget.x + widget.width * 0.5f, widget.y + widget.height * 0.5f, delivery);
}

inline void pressKey(WindowHandle window, unsigned key, Delivery delivery = Delivery::Send) {
    deliver(window, WM_KEYDOWN, key, 0, delivery);
    deliver(window, WM_KEYUP, key, 0, delivery);
}

// Opens the list with a click left of its arrow box and clicks the item's row; the open list puts
// the selected item's row over the box.
inline void pickItem(WindowHandle window, const DropDownList &list, int item, Delivery delivery = Delivery::Send) {
    const float rowHeight = list.height;
    clickAt(window, list.x + 10, list.y + rowHeight * 0.5f, delivery);
    clickAt(window, list.x + 10, list.y + (float(item - list.selected) + 0.5f) * rowHeight, delivery);
}
