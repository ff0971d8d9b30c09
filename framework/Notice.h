// A short message drawn over the frame for a few seconds, such as where a screenshot went; a new
// message takes the place of the one shown.
#pragma once

#include "models/TextBuffer.h"

class Renderer;

class Notice {
public:
    static constexpr float ShownSeconds = 3;
    // Rows of this height, in the window's lower left corner.
    static constexpr float TextHeight = 24;
    static constexpr float Margin = 8;

    void show(const char *text, float seconds = ShownSeconds);
    // Draws the message on a dark backdrop while it has time left and counts the frame's time off,
    // at most a quarter of a second a frame; the text's width shrinks to fit the window.
    void draw(Renderer *renderer, float frameTime, int windowWidth, int windowHeight, int font, int samplerState,
              int blendState, int depthState);
    // The message being shown, null when there is none.
    const char *getText() const { return timeLeft > 0 ? text.str() : nullptr; }

private:
    TextBuffer text;
    float timeLeft = 0;
};
