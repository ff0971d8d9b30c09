// A button with a centred caption that tells its listener when it is clicked: by a left press and
// release inside it, or by Enter or Space pressed and released.
#pragma once

#include "gui/Widget.h"
#include "models/TextBuffer.h"

class PushButtonListener;

class PushButton : public Widget {
public:
    PushButton(const char *text, float x, float y, float width, float height);

    bool onMouseButton(int x, int y, int button, bool pressed) override;
    bool onKey(unsigned key, bool pressed) override;
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    const char *getText() const { return text.str(); }

    PushButtonListener *listener = nullptr;
    bool pressed = false;

protected:
    // The button's face with the given caption; darker while pressed.
    void drawButton(Renderer *renderer, const char *caption, int font, int samplerState, int blendState,
                    int depthState);
    // What a completed click does: tell the listener.
    virtual void click();

private:
    TextBuffer text;
};
