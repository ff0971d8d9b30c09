// A box showing the selected one of a list of texts, with an arrow box at its right end that steps
// through them; a click opens the whole list over the box, and the next click picks a row and closes it.
#pragma once

#include "gui/Widget.h"
#include "math/Array.h"
#include "models/TextBuffer.h"

class DropDownListener;

class DropDownList : public Widget {
public:
    // At x = 0, 192 x 36, empty, nothing selected.
    explicit DropDownList(float y);
    ~DropDownList() override;

    // Appends a copy of the text; returns its index.
    int addItem(const char *text);
    // The index of an item with exactly this text, else addItem.
    int addUniqueItem(const char *text);
    // Deletes every item; selected is left as it is, for the owner to set after refilling.
    void clearItems();
    int getItemCount() const { return int(items.getCount()); }
    // Null for an index outside the list.
    const char *getItem(int index) const;

    bool onMouseButton(int x, int y, int button, bool pressed) override;
    bool onMouseWheel(int x, int y, int delta) override;
    bool onKey(unsigned key, bool pressed) override;
    void onFocus(bool gained) override;
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    int selected = -1;  // -1: none
    DropDownListener *listener = nullptr;
    bool isOpen = false;

private:
    void select(int index);

    Array<TextBuffer *> items;
};
