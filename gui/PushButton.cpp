/*
 * Turns a press and its release, from the mouse or the keyboard, into click(), which derived
 * buttons can override, and draws the face they share. The pressed flag links the two events: a
 * click needs a release that finds it set.
 */
#include "gui/PushButton.h"

#include "gui/PushButtonListener.h"
#include "gui/WidgetDrawing.h"
#include "platform/VirtualKeys.h"
#include "renderer/Renderer.h"

PushButton::PushButton(const char *text, float x, float y, float width, float height)
    : Widget(x, y, width, height), text(text ? text : "") {
    setColor(0.5f, 0.75f, 1.0f, 1.0f);
}

bool PushButton::onMouseButton(int x, int y, int button, bool pressed) {
    // A release without an earlier press here changes nothing, so it is left unconsumed and can't
    // click.
    if (pressed == this->pressed) return false;
    if (button != 0) return true;
    // The click runs before the flag changes; the listener must not delete the button, whose
    // members are written afterwards.
    if (!pressed && containsPoint(x, y)) click();
    this->pressed = pressed;
    capturing = pressed;
    return true;
}

bool PushButton::onKey(unsigned key, bool pressed) {
    if (key != VkReturn && key != VkSpace) return false;
    if (this->pressed && !pressed) click();
    this->pressed = pressed;
    return true;
}

void PushButton::click() {
    if (listener) listener->onButtonClicked(this);
}

void PushButton::draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) {
    drawButton(renderer, text.str(), font, samplerState, blendState, depthState);
}

void PushButton::drawButton(Renderer *renderer, const char *caption, int font, int samplerState, int blendState,
                            int depthState) {
    const float halved[4] = {color[0] * 0.5f, color[1] * 0.5f, color[2] * 0.5f, color[3]};
    drawFramedBox(renderer, x, y, x + width, y + height, 2, pressed ? halved : color, blendState, depthState);
    const float textWidth = renderer->getTextWidth(font, caption);
    const float charWidth = fitCharWidth(height, width, textWidth);
    // Text of width 4 in a 200 x 36 button gets 27 pixels per character, 108 together, so it
    // starts 46 pixels in.
    renderer->drawText(caption, x + (width - textWidth * charWidth) * 0.5f, y, charWidth, height, font, samplerState,
                       blendState, depthState);
}
