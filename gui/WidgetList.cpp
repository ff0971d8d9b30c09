/*
 * Changes the list through unlink and linkFirst, which keep first, last and the neighbours' links
 * in step, while their callers look after the count. The drawing pass walks with the list's own
 * cursor, so a widget's draw must not move it.
 */
#include "gui/WidgetList.h"

#include "gui/Widget.h"

WidgetList::~WidgetList() {
    for (WidgetNode *node = first; node;) {
        WidgetNode *next = node->next;
        delete node->widget;
        delete node;
        node = next;
    }
    // The spare is no longer linked, so the loop didn't reach it; its widget is already deleted.
    delete spare;
}

void WidgetList::addFirst(Widget *widget, float relX, float relY) {
    linkFirst(new WidgetNode{nullptr, nullptr, widget, relX, relY});
    count++;
}

void WidgetList::moveCursorToFront() {
    // The spare has no widget any more and must not get back into the list.
    if (!cursor || cursor == spare || cursor == first) return;
    unlink(cursor);
    linkFirst(cursor);
}

void WidgetList::removeCursor() {
    if (!cursor || cursor == spare) return;
    unlink(cursor);
    count--;
    delete cursor->widget;
    cursor->widget = nullptr;
    // The walk may still step on from this node's own links; the node before it can go now.
    delete spare;
    spare = cursor;
}

void WidgetList::draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) {
    for (WidgetNode *node = goToLast(); node; node = goToPrev()) {
        if (node->widget->dead) removeCursor();
        else if (node->widget->visible) node->widget->draw(renderer, font, samplerState, blendState, depthState);
    }
}

// The node's own links stay as they were, which lets a walk go on from a removed node.
void WidgetList::unlink(WidgetNode *node) {
    if (node->prev) node->prev->next = node->next;
    else first = node->next;
    if (node->next) node->next->prev = node->prev;
    else last = node->prev;
}

void WidgetList::linkFirst(WidgetNode *node) {
    node->prev = nullptr;
    node->next = first;
    if (first) first->prev = node;
    else last = node;
    first = node;
}
