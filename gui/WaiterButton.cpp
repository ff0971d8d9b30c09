/*
 * Adds a waiting state to a push button: click() starts it after telling the listener, the prompt
 * replaces the caption meanwhile, and a derived class ends it through endWait or
 * endWaitWithBinding when its input comes.
 */
#include "gui/WaiterButton.h"

// The prompt is kept as a pointer, so its text must outlive the button, as a literal does.
WaiterButton::WaiterButton(const char *text, const char *prompt, float x, float y, float width, float height)
    : PushButton(text, x, y, width, height), prompt(prompt) {}

bool WaiterButton::onMouseButton(int x, int y, int button, bool pressed) {
    if (pressed == this->pressed) return false;
    if (button != 0) return true;
    if (!pressed && containsPoint(x, y)) click();
    this->pressed = pressed;
    if (pressed) capturing = true;
    return true;
}

void WaiterButton::click() {
    PushButton::click();
    waiting = true;
}

void WaiterButton::endWait() {
    waiting = false;
    capturing = false;
}

void WaiterButton::endWaitWithBinding(bool bound) {
    if (bound) setColor(0.5f, 0.1f, 1.0f, 1.0f);
    else showUnbound();
    endWait();
}

void WaiterButton::showUnbound() { setColor(0.1f, 0.1f, 0.1f, 1.0f); }

void WaiterButton::draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) {
    drawButton(renderer, waiting ? prompt : getText(), font, samplerState, blendState, depthState);
}
