/*
 * Draws one line of text from the left edge of its rectangle, narrowing the characters when they
 * would overrun the width.
 */
#include "gui/Label.h"

#include "gui/WidgetDrawing.h"
#include "renderer/Renderer.h"

Label::Label(const char *text, float y, float width) : Widget(0, y, width, 36), text(text ? text : "") {
    enabled = false;
}

void Label::draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) {
    const float charWidth = fitCharWidth(height, width, renderer->getTextWidth(font, text.str()));
    renderer->drawText(text.str(), x, y, charWidth, height, font, samplerState, blendState, depthState);
}
