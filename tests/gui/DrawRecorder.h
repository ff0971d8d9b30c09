// A renderer without a device that keeps every 2D draw, with a font whose glyphs are all one
// character width wide, so that the widgets' geometry can be checked without pixels.
#pragma once

#include "../renderer/RecordingRenderer.h"

#include <vector>

struct Draw2D {
    bool textured;
    int primitive;
    std::vector<float> vertices;  // two floats a vertex, four when textured
    int texture, blendState;
    std::vector<float> color;  // empty for none
};

class DrawRecorder : public RecordingRenderer {
public:
    static constexpr int FontTexture = 77;

    // Adds the font and returns its handle.
    int addFont() {
        FontRecord font{};
        for (FontGlyph &glyph : font.glyphs) glyph = {0, 0, 1, 1, 1.0f};
        font.texture = FontTexture;
        return int(fonts.add(font));
    }

    void drawColored2D(int primitive, const float *vertices, int count, int blendState, int, const float *color) override {
        draws.push_back({false, primitive, {vertices, vertices + 2 * count}, -1, blendState, colorOf(color)});
    }
    void drawTextured2D(int primitive, const float *vertices, int count, int texture, int, int blendState, int,
                        const float *color) override {
        draws.push_back({true, primitive, {vertices, vertices + 4 * count}, texture, blendState, colorOf(color)});
    }

    // The text draws, as (left, top, character width) of their first glyph and their glyph count.
    struct Text {
        float x, y, charWidth;
        size_t glyphs;
    };
    std::vector<Text> texts() const {
        std::vector<Text> found;
        for (const Draw2D &d : draws)
            if (d.textured && d.texture == FontTexture)
                found.push_back({d.vertices[0], d.vertices[1], d.vertices[4] - d.vertices[0], d.vertices.size() / 24});
        return found;
    }

    std::vector<Draw2D> draws;

private:
    static std::vector<float> colorOf(const float *color) {
        return color ? std::vector<float>(color, color + 4) : std::vector<float>();
    }
};
