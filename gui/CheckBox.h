// A caption with a square box that a left press, Enter or Space toggles; it tells its listener on
// every toggle. The check mark is one texture shared by all check boxes.
#pragma once

#include "gui/Widget.h"
#include "models/TextBuffer.h"
#include "renderer/RendererTypes.h"

class CheckBoxListener;

class CheckBox : public Widget {
public:
    // The height is 36.
    CheckBox(const char *text, float x, float y, float width, bool checked);

    bool onMouseButton(int x, int y, int button, bool pressed) override;
    bool onKey(unsigned key, bool pressed) override;
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    const char *getText() const { return text.str(); }

    // The name under which the renderer shares the check-mark texture, made by the first draw.
    static constexpr const char *TextureName = "gui.checkMark";

    CheckBoxListener *listener = nullptr;
    bool checked;

private:
    void toggle();

    TextBuffer text;
};
