// What the three input-binding buttons share: a click makes the button wait for the next input of
// its kind, showing a prompt meanwhile, and its colour tells whether its setting is bound.
#pragma once

#include "gui/PushButton.h"

class WaiterButton : public PushButton {
public:
    // Like a push button's, except that a release never ends the capture: the button keeps holding
    // the input, so the next input reaches it.
    bool onMouseButton(int x, int y, int button, bool pressed) override;
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    bool waiting = false;

protected:
    WaiterButton(const char *text, const char *prompt, float x, float y, float width, float height);

    // Tells the listener and starts waiting.
    void click() override;
    // Stops waiting and releases the input.
    void endWait();
    // The same, with the colour of a bound or an unbound setting.
    void endWaitWithBinding(bool bound);
    void showUnbound();

private:
    const char *prompt;
};
