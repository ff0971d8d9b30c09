/*
 * Keeps one text with its remaining time and draws it over the frame. show replaces both; draw
 * counts the time down, measures the text, then lays down the backdrop before the text so that the
 * text stays on top.
 */
#include "framework/Notice.h"

#include "gui/WidgetDrawing.h"
#include "renderer/Renderer.h"

#include <cstring>

namespace {

const float Backdrop[4] = {0, 0, 0, 0.6f};
constexpr float Padding = 4;
constexpr float MaxCountedFrameTime = 0.25f;

}  // namespace

void Notice::show(const char *message, float seconds) {
    if (!message) message = "";
    text.assign(message, std::strlen(message));
    timeLeft = seconds;
}

void Notice::draw(Renderer *renderer, float frameTime, int windowWidth, int windowHeight, int font, int samplerState,
                  int blendState, int depthState) {
    if (timeLeft <= 0) return;
    // A stall (a message box, the writing of a screenshot) doesn't use up the time to read it.
    timeLeft -= frameTime < MaxCountedFrameTime ? frameTime : MaxCountedFrameTime;
    // Both sides lose margin and padding: a window 800 wide leaves 800 - 2 * (8 + 4) = 776.
    const float room = float(windowWidth) - 2 * (Margin + Padding);
    const float textWidth = renderer->getTextWidth(font, text.str());
    // The negated test also stops a NaN width, which `textWidth <= 0` would let through.
    if (!(textWidth > 0)) return;  // no font, or nothing to say
    const float charWidth = fitCharWidth(TextHeight, room, textWidth);
    const float left = Margin + Padding, top = float(windowHeight) - Margin - Padding - TextHeight;
    const float right = left + textWidth * charWidth;
    drawRectangle(renderer, left - Padding, top - Padding, right + Padding, top + TextHeight + Padding, Backdrop,
                  blendState, depthState);
    renderer->drawText(text.str(), left, top, charWidth, TextHeight, font, samplerState, blendState, depthState);
}
