// The geometry the controls and the dialog hand to the renderer: where text goes and how wide its
// characters are, the colours of disabled controls, the focus frame, and indices that point
// outside a list.
#include "DrawRecorder.h"
#include "GuiEvents.h"

#include "gui/AxisWaiterButton.h"
#include "gui/ButtonWaiterButton.h"
#include "gui/Dialog.h"
#include "gui/DialogTab.h"
#include "gui/KeyWaiterButton.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlDrawing, OpenListRowsAndTheirShrinkingCharacterWidth) {
    // At (0, 100), 36 high: text room is 192 - 1.3 * 36 = 145.2 pixels.
    DropDownList list(100);
    for (const char *item : {"A", "Fourteen chars", "B"}) list.addItem(item);
    list.selected = 1;
    list.isOpen = true;
    DrawRecorder renderer;
    list.draw(&renderer, renderer.addFont(), -1, 3, -1);
    const std::vector<DrawRecorder::Text> texts = renderer.texts();
    ASSERT_EQ(texts.size(), 4u);
    const float narrow = 145.2f / 14;
    struct Row {
        float y, charWidth;
    } rows[] = {{100, narrow}, {64, narrow}, {100, narrow}, {136, narrow}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(texts[i].x, 0.15f * 36) << i;
        EXPECT_FLOAT_EQ(texts[i].y, rows[i].y) << i;
        EXPECT_NEAR(texts[i].charWidth, rows[i].charWidth, 1e-4) << i;
    }

    // Drawn from the first short item, the width only shrinks after the long one.
    list.selected = 0;
    renderer.draws.clear();
    list.draw(&renderer, 0, -1, 3, -1);
    const float widths[] = {27, 27, narrow, narrow};
    ASSERT_EQ(renderer.texts().size(), 4u);
    for (size_t i = 0; i < 4; i++) EXPECT_NEAR(renderer.texts()[i].charWidth, widths[i], 1e-4) << i;
}

TEST(ControlDrawing, DisabledListIsDimmedAndOpaque) {
    DropDownList list(0);
    list.enabled = false;
    DrawRecorder renderer;
    list.draw(&renderer, -1, -1, 3, -1);
    ASSERT_FALSE(renderer.draws.empty());
    EXPECT_EQ(renderer.draws[0].color, (std::vector<float>{0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(renderer.draws[0].blendState, 3);
    list.enabled = true;
    renderer.draws.clear();
    list.draw(&renderer, -1, -1, 3, -1);
    EXPECT_EQ(renderer.draws[0].color, (std::vector<float>{1, 1, 0, 0.65f}));
}

TEST(ControlDrawing, ASelectionOutsideTheItemsShowsNoItem) {
    // Eight items fill the item array's first storage exactly, so a read past them is a read past it.
    for (int selected : {8, 9, -1, -5}) {
        SCOPED_TRACE(selected);
        DropDownList list(100);
        for (int i = 0; i < 8; i++) list.addItem("item");
        list.selected = selected;
        list.isOpen = true;
        DrawRecorder renderer;
        list.draw(&renderer, renderer.addFont(), -1, -1, -1);
        const std::vector<DrawRecorder::Text> texts = renderer.texts();
        ASSERT_EQ(texts.size(), 8u);  // the rows only
        EXPECT_FLOAT_EQ(texts[0].y, 100 - selected * 36.0f);
    }
}

TEST(ControlDrawing, WaitingButtonsShowTheirPrompt) {
    unsigned key = 65;
    int axisIndex = 0, button = 0;
    bool invert = false;
    KeyWaiterButton keyButton(&key, "Fire", 0, 0, 200, 30);
    AxisWaiterButton axisButton(&axisIndex, "Fire", 0, 0, 200, &invert);
    ButtonWaiterButton buttonButton(&button, "Fire", 0, 0, 200, 30);
    struct Case {
        WaiterButton *button;
        size_t promptLength;
    } cases[] = {{&keyButton, 11}, {&axisButton, 12}, {&buttonButton, 14}};
    for (const Case &c : cases) {
        DrawRecorder renderer;
        const int font = renderer.addFont();
        c.button->draw(&renderer, font, -1, -1, -1);
        c.button->waiting = true;
        c.button->draw(&renderer, font, -1, -1, -1);
        const std::vector<DrawRecorder::Text> texts = renderer.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].glyphs, 4u);
        EXPECT_EQ(texts[1].glyphs, c.promptLength);
    }
}

TEST(ControlDrawing, DialogHeadersAndFocusFrame) {
    Dialog dialog(100, 50, 400, 300, false, true);
    dialog.addTab("One");
    dialog.addTab("Three");
    PushButton *button = new PushButton("Go", 10, 20, 100, 30);
    dialog.addWidget(0, button);
    dialog.showSelection = true;
    DrawRecorder renderer;
    dialog.draw(&renderer, renderer.addFont(), -1, 3, -1);
    // Headers are as wide as their text at 0.75 of the header height, plus 6.
    EXPECT_FLOAT_EQ(dialog.getTab(0)->headerRight, 116 + 3 * 24 + 6);
    EXPECT_FLOAT_EQ(dialog.getTab(1)->headerRight, 116 + 3 * 24 + 6 + 5 * 24 + 6);
    const std::vector<DrawRecorder::Text> texts = renderer.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_FLOAT_EQ(texts[1].x, 116 + 3 * 24 + 6 + 3);
    EXPECT_FLOAT_EQ(texts[1].charWidth, 24);

    // The focus frame comes last: one pixel wide, five pixels outside the focused widget.
    const Draw2D &frame = renderer.draws.back();
    const float left = button->x - 5, top = button->y - 5, right = button->x + 105, bottom = button->y + 35;
    EXPECT_EQ(frame.vertices, (std::vector<float>{left, top, left + 1, top + 1, right, top, right - 1, top + 1, right,
                                                  bottom, right - 1, bottom - 1, left, bottom, left + 1, bottom - 1,
                                                  left, top, left + 1, top + 1}));
    EXPECT_EQ(frame.blendState, -1);
    EXPECT_EQ(frame.color, (std::vector<float>{0, 0, 0, 1}));

    dialog.showSelection = false;
    const size_t withFrame = renderer.draws.size();
    renderer.draws.clear();
    dialog.draw(&renderer, 0, -1, 3, -1);
    EXPECT_EQ(renderer.draws.size(), withFrame - 1);
}

}  // namespace
