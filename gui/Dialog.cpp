/*
 * Runs a tabbed panel whose widgets sit in one list per tab, ordered from front to back. The front
 * widget has the keyboard focus and the first chance at the mouse, so taking a mouse event or
 * pressing Tab changes both by moving a widget to the front. Widgets hold absolute positions,
 * worked out again from stored relative ones whenever a drag moves the dialog. Drawing also feeds
 * input: it records where each tab's header ends, and a press on the headers is matched against
 * that.
 */
#include "gui/Dialog.h"

#include "gui/DialogTab.h"
#include "gui/WidgetDrawing.h"
#include "images/Image.h"
#include "platform/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "renderer/Renderer.h"

#include <cmath>
#include <cstdio>

namespace {

const float CurrentTabColor[4] = {0.3f, 0.4f, 1.0f, 0.65f};
constexpr float CloseButtonSize = 24;

// A quarter disc of falling opacity: full at texel (0, 0), none from 31 texels away.
int makeCornerTexture(Renderer *renderer, int samplerState) {
    unsigned char texels[32][32][4];
    for (int j = 0; j < 32; j++) {
        for (int i = 0; i < 32; i++) {
            // At texel (3, 4) the distance is 5, and 5 * 8.225806 rounds down to 41, leaving 214.
            // Toward (31, 31) the result goes below zero and is cut to 0 before it is narrowed to
            // a byte.
            const int v = 255 - int(std::floor(std::sqrt(float(i * i + j * j)) * 8.225806f));
            for (unsigned char &channel : texels[j][i]) channel = (unsigned char)(v > 0 ? v : 0);
        }
    }
    Image image;
    if (!image.createFromPixels(PixelFormat::RGBA8, 32, 32, texels)) return NoHandle;
    return renderer->addTexture(image, samplerState, 0);
}

}  // namespace

Dialog::Dialog(float x, float y, float width, float height, bool modal, bool hideOnClose)
    : Widget(x, y, width, height), closeButton("x", 0, 0, CloseButtonSize, CloseButtonSize),
      hideOnClose(hideOnClose), modal(modal) {
    setColor(0.75f, 1.0f, 0.5f, 0.65f);
    closeButton.listener = this;
    // There are no tabs yet, so this only moves the close button from 0, 0 to its corner.
    placeAll();
}

Dialog::~Dialog() {
    for (DialogTab *tab : tabs) delete tab;
}

// The new tab isn't made current; currentTab starts at 0, so the first one added is shown.
int Dialog::addTab(const char *name) { return int(tabs.add(new DialogTab(name))); }

bool Dialog::addWidget(int tab, Widget *widget) {
    DialogTab *target = getTab(tab);
    if (!target) {
        char message[64];
        std::snprintf(message, sizeof(message), "Couldn't add a widget to tab %d", tab);
        showError(message);
        // The dialog owns the widget even on failure, so the caller must not use it after a false
        // return.
        delete widget;
        return false;
    }
    // Read before place overwrites them with absolute coordinates; the list keeps this pair for
    // later moves.
    const float relX = widget->x, relY = widget->y;
    place(widget, relX, relY);
    // The newest widget goes to the front, and so takes the focus from the one added before it.
    target->widgets.addFirst(widget, relX, relY);
    return true;
}

// With the dialog at 100, 100, a border of 8 and a tab height of 32, a widget at 10, 10 lands at
// 126, 158.
void Dialog::place(Widget *widget, float relX, float relY) const {
    widget->x = x + 2 * border + relX;
    widget->y = y + 2 * border + tabHeight + relY;
}

// Has to run after a change of position, width, border or tab height, since nothing else brings
// the widgets and the close button along.
void Dialog::placeAll() {
    for (DialogTab *tab : tabs)
        for (WidgetNode *node = tab->widgets.goToFirst(); node; node = tab->widgets.goToNext())
            place(node->widget, node->relX, node->relY);
    closeButton.x = x + width - 2 * border - CloseButtonSize;
    closeButton.y = y + 2 * border;
}

template <typename Event>
bool Dialog::offer(DialogTab *tab, int x, int y, Event event) {
    WidgetList &list = tab->widgets;
    for (WidgetNode *node = list.goToFirst(); node; node = list.goToNext()) {
        Widget *widget = node->widget;
        if (!widget->enabled || !widget->visible || !(widget->capturing || widget->containsPoint(x, y))) continue;
        // A widget that refuses the event leaves it to the next one behind it.
        if (!event(widget)) continue;
        // The list's cursor still stands on the widget that took the event, so this moves that
        // one.
        list.moveCursorToFront();
        // Read after the event, which may have started or ended the widget's own capture; the
        // dialog holds the input for as long as the widget does.
        capturing = modal || widget->capturing;
        return true;
    }
    return false;
}

bool Dialog::onMouseMove(int x, int y) {
    DialogTab *tab = getTab(currentTab);
    // The mouse handlers return true even when no widget takes the event, so the caller sees it as
    // used up.
    if (!tab) return true;
    if (dragging) {
        // Adds only the way since the last event: a cursor going from 200 to 207 moves the dialog
        // by 7. Widgets get no moves during a drag.
        this->x += float(x - dragX);
        this->y += float(y - dragY);
        placeAll();
        dragX = x;
        dragY = y;
        return true;
    }
    offer(tab, x, y, [=](Widget *widget) { return widget->onMouseMove(x, y); });
    return true;
}

bool Dialog::onMouseButton(int x, int y, int button, bool pressed) {
    DialogTab *tab = getTab(currentTab);
    if (!tab) return true;
    showSelection = false;
    // From a press on the close button to its release the dialog holds the input for it.
    if (closeButton.capturing || closeButton.containsPoint(x, y)) {
        closeButton.onMouseButton(x, y, button, pressed);
        capturing = modal || closeButton.capturing;
        return true;
    }
    if (offer(tab, x, y, [=](Widget *widget) { return widget->onMouseButton(x, y, button, pressed); })) return true;
    // Only the left button drags the panel or picks a tab.
    if (button != 0) return true;
    // Holding the input from the press on keeps the drag going when the cursor leaves the panel.
    capturing = modal || pressed;
    // A release ends a drag wherever it happens.
    if (!pressed) dragging = false;
    if (!containsPoint(x, y)) return true;
    // A press anywhere on the free panel starts a drag; one on a header takes it back below.
    dragging = pressed;
    dragX = x;
    dragY = y;
    if (!pressed) return true;
    const float top = this->y + 2 * border;
    if (x > this->x + 2 * border && y > top && y < top + tabHeight) {
        // A press on a header picks its tab; right of the last header it drags like free area.
        for (unsigned i = 0; i < tabs.getCount(); i++) {
            // Headers run from left to right, so the first right edge beyond the cursor is the one
            // hit. With edges at 80 and 150, x = 100 picks tab 1 and x = 150 drags.
            if (tabs[i]->headerRight > float(x)) {
                currentTab = int(i);
                dragging = false;
                break;
            }
        }
    }
    return true;
}

bool Dialog::onMouseWheel(int x, int y, int delta) {
    DialogTab *tab = getTab(currentTab);
    if (!tab) return true;
    offer(tab, x, y, [=](Widget *widget) { return widget->onMouseWheel(x, y, delta); });
    return true;
}

bool Dialog::onKey(unsigned key, bool pressed) {
    DialogTab *tab = getTab(currentTab);
    if (!tab) return false;
    WidgetList &list = tab->widgets;
    Widget *focused = list.getFirstWidget();
    // The focused widget comes first, so Escape and Tab act on the dialog only when it refuses
    // them.
    if (focused && focused->onKey(key, pressed)) return true;
    if (!pressed) return false;
    if (key == VkEscape) {
        close();
        return true;
    }
    if (key == VkTab) {
        // The enabled widget added earliest among those not yet visited comes to the front, so
        // repeated presses walk the enabled widgets in the order they were added.
        for (WidgetNode *node = list.goToLast(); node; node = list.goToPrev()) {
            if (!node->widget->enabled) continue;
            // With A, B and C added in turn the list runs C, B, A; Tab makes it A, C, B, then B,
            // A, C, then C, B, A again. The loop must stop here, as the order it walks has
            // changed.
            list.moveCursorToFront();
            // The old front widget was read before the move; asking the list now would give the
            // new one.
            focused->onFocus(false);
            node->widget->onFocus(true);
            showSelection = true;
            break;
        }
        return true;
    }
    // A key press that nobody handles takes the focus frame away.
    showSelection = false;
    return false;
}

bool Dialog::onJoystickAxis(int axis, float value) {
    DialogTab *tab = getTab(currentTab);
    Widget *focused = tab ? tab->widgets.getFirstWidget() : nullptr;
    return focused && focused->onJoystickAxis(axis, value);
}

bool Dialog::onJoystickButton(int button, bool pressed) {
    DialogTab *tab = getTab(currentTab);
    Widget *focused = tab ? tab->widgets.getFirstWidget() : nullptr;
    return focused && focused->onJoystickButton(button, pressed);
}

// The sender isn't looked at: a click on any button that has the dialog as its listener closes it.
void Dialog::onButtonClicked(PushButton *) { close(); }

// Only sets flags, because a click on closeButton leads here, and deleting the dialog at that
// point would destroy the button while it is still handling the event.
void Dialog::close() {
    capturing = false;
    if (hideOnClose) {
        visible = false;
        showSelection = false;
    } else {
        dead = true;
    }
}

void Dialog::draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) {
    drawPanel(renderer, samplerState, blendState, depthState);

    // The headers side by side, the current one filled.
    const float top = y + 2 * border, charWidth = 0.75f * tabHeight;
    float left = x + 2 * border;
    for (unsigned i = 0; i < tabs.getCount(); i++) {
        DialogTab *tab = tabs[i];
        // Text width counts in character widths: at a tab height of 32 a character is 24 wide, so
        // a text width of 4 gives a header of 4 * 24 + 6 = 102 pixels.
        const float right = left + renderer->getTextWidth(font, tab->getName()) * charWidth + 6;
        if (int(i) == currentTab)
            drawRectangle(renderer, left + 2, top + 2, right - 2, top + tabHeight - 2, CurrentTabColor, blendState,
                          depthState);
        drawBorder(renderer, left, top, right, top + tabHeight, 2, depthState);
        renderer->drawText(tab->getName(), left + 3, top, charWidth, tabHeight, font, samplerState, blendState,
                           depthState);
        // Kept for onMouseButton; until the first draw it is 0, so no header can be hit.
        tab->headerRight = right;
        left = right;
    }
    drawRectangle(renderer, x + 2 * border, top + tabHeight - 1, x + width - 2 * border, top + tabHeight + 1, Black,
                  NoHandle, depthState);
    closeButton.draw(renderer, font, samplerState, blendState, depthState);

    DialogTab *tab = getTab(currentTab);
    if (!tab) return;
    tab->widgets.draw(renderer, font, samplerState, blendState, depthState);
    const Widget *focused = tab->widgets.getFirstWidget();
    // The frame lies 5 pixels outside the widget and is drawn after the widgets, so they can't
    // cover it.
    if (showSelection && focused)
        drawBorder(renderer, focused->x - 5, focused->y - 5, focused->x + focused->width + 5,
                   focused->y + focused->height + 5, 1, depthState);
}

void Dialog::drawPanel(Renderer *renderer, int samplerState, int blendState, int depthState) {
    const int cornerTexture = sharedTexture(renderer, TextureName, makeCornerTexture, samplerState);
    const float r = border, x0 = x, y0 = y, x1 = x + width, y1 = y + height;
    // The ring round the inner rectangle: a texture coordinate measures the distance from the inner
    // rectangle in units of r, so the corners are quarter discs and the sides linear fades.
    const float ring[24 * 4] = {
        x0, y0 + r, 1, 0,     x0, y0, 1, 1,         x0 + r, y0 + r, 0, 0, x0 + r, y0, 0, 1,
        x1 - r, y0 + r, 0, 0, x1 - r, y0, 0, 1,     x1 - r, y0, 0, 1,     x1, y0, 1, 1,
        x1 - r, y0 + r, 0, 0, x1, y0 + r, 1, 0,     x1 - r, y1 - r, 0, 0, x1, y1 - r, 1, 0,
        x1, y1 - r, 1, 0,     x1, y1, 1, 1,         x1 - r, y1 - r, 0, 0, x1 - r, y1, 0, 1,
        x0 + r, y1 - r, 0, 0, x0 + r, y1, 0, 1,     x0 + r, y1, 0, 1,     x0, y1, 1, 1,
        x0 + r, y1 - r, 0, 0, x0, y1 - r, 1, 0,     x0 + r, y0 + r, 0, 0, x0, y0 + r, 1, 0,
    };
    // The strip is four runs of six vertices, each a corner and the side after it. Each later run
    // repeats the last point of the one before, which gives triangles without area and lets the
    // strip turn.
    renderer->drawTextured2D(PrimTriangleStrip, ring, 24, cornerTexture, samplerState, blendState, depthState, color);
    // The ring covers only the outer border, so the inside is filled separately in the same
    // colour.
    drawRectangle(renderer, x0 + r, y0 + r, x1 - r, y1 - r, color, blendState, depthState);
}
