/*
 * Gives controls their default behaviour: a hit test against the rectangle, and event handlers
 * that consume nothing, so that a derived control overrides just those for the events it wants.
 */
#include "gui/Widget.h"

Widget::Widget(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

Widget::~Widget() = default;

bool Widget::containsPoint(int px, int py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
}

bool Widget::onMouseMove(int, int) { return false; }
bool Widget::onMouseButton(int, int, int, bool) { return false; }
bool Widget::onMouseWheel(int, int, int) { return false; }
bool Widget::onKey(unsigned, bool) { return false; }
bool Widget::onJoystickAxis(int, float) { return false; }
bool Widget::onJoystickButton(int, bool) { return false; }
void Widget::onFocus(bool) {}
