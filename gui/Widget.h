// The base of every GUI control: its rectangle in window pixels, its flags, and the input and drawing
// operations its owner calls. Event handlers answer true when they consumed the event.
#pragma once

class Renderer;

class Widget {
public:
    Widget(float x, float y, float width, float height);
    Widget(const Widget &) = delete;
    Widget &operator=(const Widget &) = delete;

    virtual ~Widget();
    // Both edges of the rectangle belong to it.
    virtual bool containsPoint(int px, int py) const;
    virtual bool onMouseMove(int x, int y);
    // Button 0 is the left button.
    virtual bool onMouseButton(int x, int y, int button, bool pressed);
    virtual bool onMouseWheel(int x, int y, int delta);
    // key is a virtual-key code.
    virtual bool onKey(unsigned key, bool pressed);
    virtual bool onJoystickAxis(int axis, float value);
    virtual bool onJoystickButton(int button, bool pressed);
    virtual void onFocus(bool gained);
    virtual void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) = 0;

    void setColor(float r, float g, float b, float a) {
        color[0] = r;
        color[1] = g;
        color[2] = b;
        color[3] = a;
    }

    float color[4] = {1, 1, 1, 1};
    float x, y, width, height;
    bool visible = true;     // drawn, and offered mouse events
    bool capturing = false;  // offered mouse events even with the cursor outside
    bool dead = false;       // deleted by its owner at the next drawing pass
    bool enabled = true;     // offered mouse events and keyboard focus
};
