// A z-ordered, doubly linked list of owned widgets: the first node is the topmost widget, offered
// events first and drawn last. Walks go through the list's cursor; removing the cursor's node keeps
// the node (as the spare) until the next removal, so the walk can go on from its links.
#pragma once

class Renderer;
class Widget;

struct WidgetNode {
    WidgetNode *prev;
    WidgetNode *next;
    Widget *widget;  // null once the node is removed
    float relX, relY;  // the widget's position relative to its owner's content area
};

class WidgetList {
public:
    WidgetList() = default;
    WidgetList(const WidgetList &) = delete;
    WidgetList &operator=(const WidgetList &) = delete;
    // Deletes every widget.
    ~WidgetList();

    // Takes ownership of the widget and puts it on top.
    void addFirst(Widget *widget, float relX = 0, float relY = 0);

    WidgetNode *goToFirst() { return cursor = first; }
    WidgetNode *goToLast() { return cursor = last; }
    WidgetNode *goToNext() { return cursor = cursor ? cursor->next : nullptr; }
    WidgetNode *goToPrev() { return cursor = cursor ? cursor->prev : nullptr; }
    // Puts the cursor's node on top, keeping the order of the others.
    void moveCursorToFront();
    // Deletes the cursor's widget and unlinks its node; the cursor stays on the unlinked node.
    void removeCursor();

    // From the bottom to the top: deletes the dead widgets and draws the visible ones.
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState);

    Widget *getFirstWidget() const { return first ? first->widget : nullptr; }
    unsigned getCount() const { return count; }

private:
    void unlink(WidgetNode *node);
    void linkFirst(WidgetNode *node);

    WidgetNode *first = nullptr;
    WidgetNode *last = nullptr;
    WidgetNode *cursor = nullptr;
    WidgetNode *spare = nullptr;
    unsigned count = 0;
};
