// Input for the widget tests written as scripts of events, a probe widget that logs what it is
// offered, and a listener that records what the controls tell it.
#pragma once

#include "gui/CheckBox.h"
#include "gui/CheckBoxListener.h"
#include "gui/DropDownList.h"
#include "gui/DropDownListener.h"
#include "gui/PushButton.h"
#include "gui/PushButtonListener.h"
#include "gui/Slider.h"
#include "gui/SliderListener.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

struct Event {
    enum Kind { Move, Button, Wheel, Key, Axis, JoystickButton } kind;
    int x, y;
    int code;  // mouse or joystick button, wheel steps, key, axis
    bool pressed;
    float value;
};

inline Event move(int x, int y) { return {Event::Move, x, y, 0, false, 0}; }
inline Event press(int x, int y, int button = 0) { return {Event::Button, x, y, button, true, 0}; }
inline Event release(int x, int y, int button = 0) { return {Event::Button, x, y, button, false, 0}; }
inline Event wheel(int x, int y, int steps) { return {Event::Wheel, x, y, steps, false, 0}; }
inline Event keyDown(unsigned key) { return {Event::Key, 0, 0, int(key), true, 0}; }
inline Event keyUp(unsigned key) { return {Event::Key, 0, 0, int(key), false, 0}; }
inline Event axis(int index, float value) { return {Event::Axis, 0, 0, index, false, value}; }
inline Event stickDown(int button) { return {Event::JoystickButton, 0, 0, button, true, 0}; }
inline Event stickUp(int button) { return {Event::JoystickButton, 0, 0, button, false, 0}; }

inline bool send(Widget &widget, const Event &e) {
    switch (e.kind) {
    case Event::Move: return widget.onMouseMove(e.x, e.y);
    case Event::Button: return widget.onMouseButton(e.x, e.y, e.code, e.pressed);
    case Event::Wheel: return widget.onMouseWheel(e.x, e.y, e.code);
    case Event::Key: return widget.onKey(unsigned(e.code), e.pressed);
    case Event::Axis: return widget.onJoystickAxis(e.code, e.value);
    case Event::JoystickButton: return widget.onJoystickButton(e.code, e.pressed);
    }
    return false;
}

// The answers to the events, one letter each: T consumed, F not.
inline std::string sendAll(Widget &widget, const std::vector<Event> &events) {
    std::string answers;
    for (const Event &e : events) answers += send(widget, e) ? 'T' : 'F';
    return answers;
}

// Writes what it is offered into a shared log ("A:press", "A:draw", "A:focus+"...) and answers
// with `takes`. `alive` counts the probes not yet deleted.
class Probe : public Widget {
public:
    Probe(char name, std::string &log, float x = 0, float y = 0, float size = 10)
        : Widget(x, y, size, size), name(name), log(log) {
        alive++;
    }
    ~Probe() override { alive--; }

    bool onMouseMove(int, int) override { return note("move"); }
    bool onMouseButton(int, int, int, bool pressed) override {
        if (captureOnPress) capturing = pressed;
        return note(pressed ? "press" : "release");
    }
    bool onMouseWheel(int, int, int) override { return note("wheel"); }
    bool onKey(unsigned, bool) override { return note("key"); }
    bool onJoystickAxis(int, float) override { return note("axis"); }
    bool onJoystickButton(int, bool) override { return note("stick"); }
    void onFocus(bool gained) override { note(gained ? "focus+" : "focus-"); }
    void draw(Renderer *, int, int, int, int) override { note("draw"); }

    bool note(const char *what) {
        log += std::string(log.empty() ? "" : " ") + name + ":" + what;
        return takes;
    }

    static inline int alive = 0;
    char name;
    std::string &log;
    bool takes = true;
    bool captureOnPress = false;  // holds the input from a press to the release
};

// Records every notification, with the control's state at that moment.
struct Notifications : PushButtonListener, CheckBoxListener, SliderListener, DropDownListener {
    int clicks = 0;
    std::vector<bool> checks;
    std::vector<float> values;
    std::vector<int> selections;

    void onButtonClicked(PushButton *) override { clicks++; }
    void onCheckBoxClicked(CheckBox *box) override { checks.push_back(box->checked); }
    void onSliderChanged(Slider *slider) override { values.push_back(slider->value); }
    void onDropDownChanged(DropDownList *list) override { selections.push_back(list->selected); }
};
