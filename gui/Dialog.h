// A movable panel with named tabs, each holding its own widgets, and a close button. Mouse events go
// to the current tab's widgets under the cursor (or capturing), keys and joystick events to its first
// widget; Tab walks the keyboard focus, Escape closes, and a press on free panel area drags it.
// Closing hides the dialog or marks it dead, as chosen at construction.
#pragma once

#include "gui/PushButton.h"
#include "gui/PushButtonListener.h"
#include "gui/Widget.h"
#include "math/Array.h"
#include "renderer/RendererTypes.h"

class DialogTab;

class Dialog : public Widget, public PushButtonListener {
public:
    // A modal dialog holds the input from its first mouse press on.
    Dialog(float x, float y, float width, float height, bool modal, bool hideOnClose);
    ~Dialog() override;

    // Returns the new tab's index.
    int addTab(const char *name);
    // Takes ownership of the widget, whose position is taken as relative to the tab's content area.
    // A tab that doesn't exist is reported; the widget is then deleted.
    bool addWidget(int tab, Widget *widget);
    // Null for an index outside the tabs.
    DialogTab *getTab(int tab) const { return unsigned(tab) < tabs.getCount() ? tabs[unsigned(tab)] : nullptr; }
    PushButton &getCloseButton() { return closeButton; }
    bool isDragging() const { return dragging; }

    bool onMouseMove(int x, int y) override;
    bool onMouseButton(int x, int y, int button, bool pressed) override;
    bool onMouseWheel(int x, int y, int delta) override;
    bool onKey(unsigned key, bool pressed) override;
    bool onJoystickAxis(int axis, float value) override;
    bool onJoystickButton(int button, bool pressed) override;
    void draw(Renderer *renderer, int font, int samplerState, int blendState, int depthState) override;

    // The close button.
    void onButtonClicked(PushButton *button) override;

    // The name under which the renderer shares the panel's corner texture, made by the first draw.
    static constexpr const char *TextureName = "gui.panelCorner";

    float tabHeight = 32;
    float border = 8;
    int currentTab = 0;
    bool showSelection = false;  // frame the widget with the keyboard focus

private:
    // Offers a mouse event to the first widget of the tab that is enabled, visible and under the
    // cursor or capturing, and takes it; the widget that takes it goes on top.
    template <typename Event>
    bool offer(DialogTab *tab, int x, int y, Event event);
    void close();
    // Puts a widget of a tab, and the close button, where the dialog's position puts them.
    void place(Widget *widget, float relX, float relY) const;
    void placeAll();
    void drawPanel(Renderer *renderer, int samplerState, int blendState, int depthState);

    Array<DialogTab *> tabs;
    PushButton closeButton;
    int dragX = 0, dragY = 0;  // the cursor's last position while dragging
    bool dragging = false;
    bool hideOnClose;
    bool modal;
};
