// A horizontal track with a knob for a value between minValue and maxValue; a left press sets the
// value from the cursor and the knob follows the cursor until the release, even outside the slider.
#pragma once

#include "gui/Widget.h"

class SliderListener;

class Slider : public Widget {
public:
    // At (0, 80), 300 x 24, for values from 0.0005 to 0.01; the value is clamped into them.
    explicit Slider(float value);

    bool onMouseMove(int x, int y) override;
    bool onMouseButton(int x, int y, int button, bool pressed) override;
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    SliderListener *listener = nullptr;
    float minValue = 0.0005f;
    float maxValue = 0.01f;
    float value;

private:
    // Sets the value from the cursor's x and tells the listener, changed or not.
    void setFromCursor(int cursorX);
};
