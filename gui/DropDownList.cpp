#include "gui/DropDownList.h"

#include "gui/DropDownListener.h"
#include "gui/WidgetDrawing.h"
#include "platform/VirtualKeys.h"
#include "renderer/Renderer.h"

#include <cstring>

DropDownList::DropDownList(float y) : Widget(0, y, 192, 36) { setColor(1.0f, 1.0f, 0.0f, 0.65f); }

DropDownList::~DropDownList() { clearItems(); }

int DropDownList::addItem(const char *text) { return int(items.add(new TextBuffer(text ? text : ""))); }

int DropDownList::addUniqueItem(const char *text) {
    for (unsigned i = 0; i < items.getCount(); i++)
        if (std::strcmp(items[i]->str(), text ? text : "") == 0) return int(i);
    return addItem(text);
}

void DropDownList::clearItems() {
    for (TextBuffer *item : items) delete item;
    items.release();
}

const char *DropDownList::getItem(int index) const {
    return unsigned(index) < items.getCount() ? items[unsigned(index)]->str() : nullptr;
}

void DropDownList::select(int index) {
    selected = index;
    if (listener) listener->onDropDownChanged(this);
}

bool DropDownList::onMouseButton(int x, int y, int button, bool pressed) {
    if (button != 0) return false;
    if (!pressed) {
        capturing = isOpen;
        return true;
    }
    const int count = getItemCount();
    const float h = height;
    if (x > this->x + width - h && x < this->x + width && y > this->y && y < this->y + h) {
        // The arrow box: its upper half steps back, its lower half forward.
        if (y < this->y + h * 0.5f) {
            if (selected > 0) select(selected - 1);
        } else if (selected + 1 < count) {
            select(selected + 1);
        }
    } else {
        if (isOpen) {
            // The row under the cursor, counted from the selected one (which lies over the box);
            // truncated toward zero, so anything less than a row above the first row is the first.
            const float row = (float(y) - this->y) / h + float(selected);
            if (row > -1 && row < float(count)) {
                const int index = int(row);
                if (index < count) select(index);
            }
        }
        isOpen = !isOpen;
    }
    capturing = isOpen;
    return true;
}

bool DropDownList::onMouseWheel(int, int, int delta) {
    const int count = getItemCount();
    if (count == 0) {
        selected = -1;  // nothing to select
        return true;
    }
    long long index = (long long)selected - delta;
    if (index > count - 1) index = count - 1;
    if (index < 0) index = 0;
    selected = int(index);
    return true;
}

bool DropDownList::onKey(unsigned key, bool pressed) {
    if (!pressed) return false;
    switch (key) {
    case VkReturn:
    case VkSpace: isOpen = !isOpen; return true;
    case VkEscape:
        if (!isOpen) return false;
        isOpen = false;
        capturing = false;
        return true;
    case VkUp:
        if (selected >= 1) select(selected - 1);
        return true;
    case VkDown:
        if (selected + 1 < getItemCount()) select(selected + 1);
        return true;
    default: return false;
    }
}

void DropDownList::onFocus(bool) {
    isOpen = false;
    capturing = false;
}

void DropDownList::draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) {
    const float h = height, right = x + width;
    const float dimmed[4] = {color[0] * 0.5f, color[1] * 0.5f, color[2] * 0.5f, 1.0f};
    const float *fill = enabled ? color : dimmed;
    drawFramedBox(renderer, x, y, right, y + h, 2, fill, blendState, depthState);

    // The arrow box: a bar on its left, one across its middle, and the two arrows.
    drawRectangle(renderer, right - h, y + 2, right - h + 2, y + h - 2, Black, NoHandle, depthState);
    drawRectangle(renderer, right - h + 1, y + h * 0.5f - 1, right - 2, y + h * 0.5f + 1, Black, NoHandle, depthState);
    const float arrows[12] = {right - h * 0.5f, y + 0.1f * h, right - 0.2f * h, y + 0.4f * h,
                              right - 0.8f * h, y + 0.4f * h, right - h * 0.5f, y + 0.9f * h,
                              right - 0.8f * h, y + 0.6f * h, right - 0.2f * h, y + 0.6f * h};
    renderer->drawColored2D(PrimTriangles, arrows, 6, NoHandle, depthState, Black);

    // One character width for the shown item and the open list: it only ever shrinks, so that
    // the rows after a long item stay as narrow as it.
    const float textRoom = width - 1.3f * h;
    float charWidth = 0.75f * h;
    const char *shown = getItem(selected);
    if (shown) {
        charWidth = fitCharWidth(h, textRoom, renderer->getTextWidth(font, shown));
        renderer->drawText(shown, x + 0.15f * h, y, charWidth, h, font, samplerState, blendState, depthState);
    }
    if (!isOpen) return;
    const int count = getItemCount();
    // The selected row lies over the box; with nothing selected the rows start one row below it.
    const float firstRow = y - float(selected) * h;
    drawFramedBox(renderer, x, firstRow, right - h + 2, firstRow + float(count) * h, 2, fill, blendState, depthState);
    for (int i = 0; i < count; i++) {
        const char *item = items[unsigned(i)]->str();
        const float fitting = fitCharWidth(h, textRoom, renderer->getTextWidth(font, item));
        if (fitting < charWidth) charWidth = fitting;
        renderer->drawText(item, x + 0.15f * h, firstRow + float(i) * h, charWidth, h, font, samplerState, blendState,
                           depthState);
    }
}
