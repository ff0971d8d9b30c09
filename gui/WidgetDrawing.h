// The drawing conventions that every control and the dialog share: filled rectangles, black borders
// and framed boxes in window pixels, and text fitted into a box.
#pragma once

class Renderer;

extern const float Black[4];

// A rectangle as a 4-vertex strip (top-left, bottom-left, top-right, bottom-right); a null colour is
// white.
void drawRectangle(Renderer *renderer, float x0, float y0, float x1, float y1, const float *color, int blendState,
                   int depthState);
// A black ring of the given thickness just inside the rectangle, drawn without blending.
void drawBorder(Renderer *renderer, float x0, float y0, float x1, float y1, float thickness, int depthState);
// The fill inside the ring, then the ring.
void drawFramedBox(Renderer *renderer, float x0, float y0, float x1, float y1, float thickness, const float *color,
                   int blendState, int depthState);
// The character width that fits text of the given width (in character widths) into a box of the
// given height and available width: at most three quarters of the height.
float fitCharWidth(float boxHeight, float availableWidth, float textWidth);
// The texture the renderer shares under the name, made with make(renderer, samplerState) and shared
// on first use; -1 while it can't be made (make has said why), so the next draw tries again.
int sharedTexture(Renderer *renderer, const char *name, int (*make)(Renderer *, int), int samplerState);
