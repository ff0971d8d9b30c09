// Told whenever the user sets a slider, changed or not.
#pragma once

class Slider;

class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual void onSliderChanged(Slider *slider) = 0;
};
