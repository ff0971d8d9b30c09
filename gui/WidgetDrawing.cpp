/*
 * Builds the boxes the controls draw as triangle strips, works out how wide characters may be, and
 * finds or makes textures shared by name. The box functions build on one another: a framed box is
 * a filled rectangle and a border.
 */
#include "gui/WidgetDrawing.h"

#include "renderer/Renderer.h"

const float Black[4] = {0, 0, 0, 1};

void drawRectangle(Renderer *renderer, float x0, float y0, float x1, float y1, const float *color, int blendState,
                   int depthState) {
    const float strip[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
    renderer->drawColored2D(PrimTriangleStrip, strip, 4, blendState, depthState, color);
}

void drawBorder(Renderer *renderer, float x0, float y0, float x1, float y1, float thickness, int depthState) {
    const float t = thickness;
    // Outer and inner corners by turns, round from the top-left and back to it.
    const float strip[20] = {x0, y0, x0 + t, y0 + t, x1, y0, x1 - t, y0 + t, x1, y1,
                             x1 - t, y1 - t, x0, y1, x0 + t, y1 - t, x0, y0, x0 + t, y0 + t};
    renderer->drawColored2D(PrimTriangleStrip, strip, 10, NoHandle, depthState, Black);
}

void drawFramedBox(Renderer *renderer, float x0, float y0, float x1, float y1, float thickness, const float *color,
                   int blendState, int depthState) {
    // Inset by the thickness, the fill meets the ring without lying under it.
    drawRectangle(renderer, x0 + thickness, y0 + thickness, x1 - thickness, y1 - thickness, color, blendState,
                  depthState);
    drawBorder(renderer, x0, y0, x1, y1, thickness, depthState);
}

float fitCharWidth(float boxHeight, float availableWidth, float textWidth) {
    const float widest = 0.75f * boxHeight;
    // Without a font (or with an empty text) nothing needs to fit.
    if (!(textWidth > 0)) return widest;
    // In a box 200 wide and 36 high the limit is 27: text of width 10 gets 20 per character, while
    // text of width 5 would get 40 and is held to 27.
    const float fitting = availableWidth / textWidth;
    return fitting < widest ? fitting : widest;
}

int sharedTexture(Renderer *renderer, const char *name, int (*make)(Renderer *, int), int samplerState) {
    int texture = renderer->findSharedTexture(name);
    // Negative means no texture, from the lookup as from make, so a failed result is not put under
    // the name.
    if (texture < 0) {
        texture = make(renderer, samplerState);
        if (texture >= 0) renderer->shareTexture(name, texture);
    }
    return texture;
}
