/*
 * Converts the cursor's x to a value, and the value back to a knob position, along one track that
 * stops half a height short of both ends. A press, or a move while capturing, sets the value and
 * tells the listener; drawing just reads it.
 */
#include "gui/Slider.h"

#include "gui/SliderListener.h"
#include "gui/WidgetDrawing.h"
#include "renderer/Renderer.h"

namespace {

// Into [0, 1]; not a number gives 0.
float clampUnit(float t) {
    if (!(t > 0)) return 0;
    return t < 1 ? t : 1;
}

}  // namespace

Slider::Slider(float value) : Widget(0, 80, 300, 24) {
    setColor(1.0f, 0.2f, 0.2f, 0.65f);
    this->value = !(value > minValue) ? minValue : value < maxValue ? value : maxValue;
}

void Slider::setFromCursor(int cursorX) {
    // For a 300 x 24 slider at x = 0 the track runs from 12 to 288: a cursor at 150 gives t = 0.5,
    // which is 0.00525 in the default range. The width must exceed the height.
    const float t = clampUnit((float(cursorX) - (x + height * 0.5f)) / (width - height));
    value = minValue + t * (maxValue - minValue);
    if (listener) listener->onSliderChanged(this);
}

bool Slider::onMouseMove(int x, int) {
    if (!capturing) return false;
    setFromCursor(x);
    return true;
}

bool Slider::onMouseButton(int x, int, int button, bool pressed) {
    if (button != 0) return true;
    if (pressed) setFromCursor(x);
    capturing = pressed;
    return true;
}

void Slider::draw(Renderer *renderer, int, int, int blendState, int depthState) {
    const float h = height;
    drawFramedBox(renderer, x, y, x + width, y + h, 2, color, blendState, depthState);
    drawRectangle(renderer, x + h * 0.5f, y + h * 0.5f - 1, x + width - h * 0.5f, y + h * 0.5f + 1, Black, NoHandle,
                  depthState);
    const float knobX = x + h * 0.5f + clampUnit((value - minValue) / (maxValue - minValue)) * (width - h);
    drawRectangle(renderer, knobX - 0.2f * h, y + 0.2f * h, knobX + 0.2f * h, y + 0.8f * h, Black, NoHandle,
                  depthState);
}
