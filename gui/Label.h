// A line of text with no background; it is not enabled, so it never gets events or focus.
#pragma once

#include "gui/Widget.h"
#include "models/TextBuffer.h"

class Label : public Widget {
public:
    // At x = 0, 36 pixels high.
    Label(const char *text, float y, float width);

    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    const char *getText() const { return text.str(); }

private:
    TextBuffer text;
};
