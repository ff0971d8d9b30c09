// One named page of a dialog: its widgets and where its header ended when the dialog was last drawn.
#pragma once

#include "gui/WidgetList.h"
#include "models/TextBuffer.h"

class DialogTab {
public:
    explicit DialogTab(const char *name) : name(name ? name : "") {}

    const char *getName() const { return name.str(); }

    WidgetList widgets;
    float headerRight = 0;  // right edge of the header; 0 until the first draw

private:
    TextBuffer name;
};
