// How a dialog routes events to its tabs' widgets, switches tabs, drags, moves the keyboard focus
// and closes.
#include "GuiEvents.h"

#include "../renderer/MessageCapture.h"
#include "../renderer/RecordingRenderer.h"
#include "gui/Dialog.h"
#include "gui/DialogTab.h"
#include "gui/Label.h"
#include "gui/WidgetList.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

// A dialog at (100, 50), 400 x 300: its header strip spans y 66 ... 98 from x 116, its content area
// starts at (116, 98), and its close button covers (460, 66) to (484, 90). The headers of "One"
// and "Two" end at 160 and 200, as a draw would have left them.
class DialogEvents : public ::testing::Test {
protected:
    void SetUp() override { Probe::alive = 0; }
    void TearDown() override { EXPECT_EQ(Probe::alive, 0) << "a probe was not deleted exactly once"; }

    Dialog *makeDialog(bool modal, bool hideOnClose) {
        Dialog *dialog = new Dialog(100, 50, 400, 300, modal, hideOnClose);
        EXPECT_EQ(dialog->addTab("One"), 0);
        EXPECT_EQ(dialog->addTab("Two"), 1);
        dialog->getTab(0)->headerRight = 160;
        dialog->getTab(1)->headerRight = 200;
        return dialog;
    }
    // A probe at (rx, ry) in the tab's content area, 10 x 10.
    Probe *addProbe(Dialog &dialog, int tab, char name, float rx, float ry) {
        Probe *probe = new Probe(name, log, rx, ry);
        EXPECT_TRUE(dialog.addWidget(tab, probe));
        return probe;
    }
    // The names of the tab's widgets, top first.
    static std::string order(Dialog &dialog, int tab) {
        std::string names;
        WidgetList &list = dialog.getTab(tab)->widgets;
        for (WidgetNode *node = list.goToFirst(); node; node = list.goToNext())
            names += static_cast<Probe *>(node->widget)->name;
        return names;
    }

    std::string log;
};

TEST_F(DialogEvents, WidgetsAreAddedOnTopAtTheirPlaceInTheContentArea) {
    Dialog *dialog = makeDialog(false, true);
    Probe *a = addProbe(*dialog, 0, 'A', 0, 0);
    Probe *b = addProbe(*dialog, 1, 'B', 30, 40);
    addProbe(*dialog, 0, 'C', 5, 5);
    EXPECT_EQ(a->x, 116);
    EXPECT_EQ(a->y, 98);
    EXPECT_EQ(b->x, 146);
    EXPECT_EQ(b->y, 138);
    EXPECT_EQ(order(*dialog, 0), "CA");
    EXPECT_EQ(dialog->getCloseButton().x, 460);
    EXPECT_EQ(dialog->getCloseButton().y, 66);
    EXPECT_EQ(dialog->getCloseButton().width, 24);
    EXPECT_STREQ(dialog->getCloseButton().getText(), "x");

    // A tab that doesn't exist is reported and the widget goes.
    MessageCapture messages;
    EXPECT_FALSE(dialog->addWidget(2, new Probe('D', log)));
    EXPECT_FALSE(dialog->addWidget(-1, new Probe('E', log)));
    EXPECT_EQ(messages.errors(), (std::vector<std::string>{"Couldn't add a widget to tab 2", "Couldn't add a widget to tab -1"}));
    delete dialog;
    EXPECT_EQ(log, "");
}

TEST_F(DialogEvents, MouseEventsGoToTheFirstWidgetThatTakesThem) {
    // A lies under B; both cover (130, 110). C is elsewhere.
    struct Case {
        const char *name;
        std::vector<Event> events;
        const char *answers;
        const char *log;
        const char *order;  // top first, afterwards
    } cases[] = {
        {"the top widget under the cursor", {press(130, 110)}, "T", "B:press", "BCA"},
        {"the winner goes on top", {press(155, 130)}, "T", "C:press", "CBA"},
        {"moves and wheel steps too", {move(155, 130), wheel(155, 130, 1)}, "TT", "C:move C:wheel", "CBA"},
        {"free area: nobody", {press(300, 300), move(300, 300), wheel(300, 300, 1)}, "TTT", "", "BCA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialog *dialog = makeDialog(false, true);
        addProbe(*dialog, 0, 'A', 10, 10);
        addProbe(*dialog, 0, 'C', 35, 30);
        addProbe(*dialog, 0, 'B', 10, 10);
        addProbe(*dialog, 1, 'T', 10, 10);  // on the other tab, under the same point
        log.clear();
        EXPECT_EQ(sendAll(*dialog, c.events), c.answers);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(order(*dialog, 0), c.order);
        delete dialog;
    }
}

TEST_F(DialogEvents, OfferRuleSkipsDisabledHiddenAndRefusingWidgets) {
    Dialog *dialog = makeDialog(false, true);
    Probe *bottom = addProbe(*dialog, 0, 'A', 10, 10);
    Probe *hidden = addProbe(*dialog, 0, 'H', 10, 10);
    Probe *disabled = addProbe(*dialog, 0, 'D', 10, 10);
    Probe *refusing = addProbe(*dialog, 0, 'R', 10, 10);
    hidden->visible = false;
    disabled->enabled = false;
    refusing->takes = false;
    EXPECT_TRUE(dialog->onMouseButton(130, 110, 0, true));
    EXPECT_EQ(log, "R:press A:press");
    EXPECT_EQ(order(*dialog, 0), "ARDH");
    EXPECT_FALSE(dialog->isDragging());

    // Nothing takes it: the press on the panel drags it.
    bottom->takes = false;
    log.clear();
    EXPECT_TRUE(dialog->onMouseButton(130, 110, 0, true));
    EXPECT_EQ(log, "A:press R:press");
    EXPECT_TRUE(dialog->isDragging());
    delete dialog;
}

TEST_F(DialogEvents, CapturingWidgetsGetMouseEventsAnywhere) {
    Dialog *dialog = makeDialog(false, true);
    Probe *dragged = addProbe(*dialog, 0, 'S', 10, 10);
    dragged->captureOnPress = true;
    EXPECT_TRUE(dialog->onMouseButton(130, 110, 0, true));
    EXPECT_TRUE(dialog->capturing);
    EXPECT_TRUE(dialog->onMouseMove(900, 900));
    EXPECT_TRUE(dialog->onMouseButton(900, 900, 0, false));
    EXPECT_EQ(log, "S:press S:move S:release");
    EXPECT_FALSE(dialog->capturing);  // not modal and the widget let go
    delete dialog;
}

TEST_F(DialogEvents, HeaderPressesPickTabsAndOtherPressesDrag) {
    struct Case {
        const char *name;
        int x, y;
        int tab;
        bool dragging;
    } cases[] = {
        {"first header", 130, 80, 0, false},
        {"second header", 170, 80, 1, false},
        {"right of the last header", 300, 80, 0, true},
        {"the strip's left edge", 116, 80, 0, true},
        {"the strip's top edge", 170, 66, 0, true},
        {"the strip's bottom edge", 170, 98, 0, true},
        {"panel border left of the strip", 105, 80, 0, true},
        {"content area", 300, 300, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialog *dialog = makeDialog(false, true);
        EXPECT_TRUE(dialog->onMouseButton(c.x, c.y, 0, true));
        EXPECT_EQ(dialog->currentTab, c.tab);
        EXPECT_EQ(dialog->isDragging(), c.dragging);
        EXPECT_TRUE(dialog->capturing);
        delete dialog;
    }
}

TEST_F(DialogEvents, DraggingMovesEveryWidgetOfEveryTabAndTheCloseButton) {
    Dialog *dialog = makeDialog(false, true);
    Probe *shown = addProbe(*dialog, 0, 'A', 10, 20);
    Probe *other = addProbe(*dialog, 1, 'B', 30, 40);
    EXPECT_EQ(sendAll(*dialog, {press(300, 300), move(310, 320), move(290, 330)}), "TTT");
    EXPECT_EQ(dialog->x, 90);
    EXPECT_EQ(dialog->y, 80);
    EXPECT_EQ(shown->x, 90 + 16 + 10);
    EXPECT_EQ(shown->y, 80 + 48 + 20);
    EXPECT_EQ(other->x, 90 + 16 + 30);
    EXPECT_EQ(other->y, 80 + 48 + 40);
    EXPECT_EQ(dialog->getCloseButton().x, 90 + 400 - 16 - 24);
    EXPECT_EQ(dialog->getCloseButton().y, 80 + 16);
    EXPECT_EQ(log, "");  // moves while dragging reach no widget

    // The release ends the drag, outside the dialog too; then moves go to the widgets again.
    EXPECT_TRUE(dialog->onMouseButton(900, 900, 0, false));
    EXPECT_FALSE(dialog->isDragging());
    EXPECT_FALSE(dialog->capturing);
    EXPECT_TRUE(dialog->onMouseMove(int(shown->x) + 1, int(shown->y) + 1));
    EXPECT_EQ(dialog->x, 90);
    EXPECT_EQ(log, "A:move");
    delete dialog;
}

TEST_F(DialogEvents, OtherButtonsAreConsumedWithoutDragging) {
    Dialog *dialog = makeDialog(false, true);
    EXPECT_TRUE(dialog->onMouseButton(300, 300, 1, true));
    EXPECT_FALSE(dialog->isDragging());
    EXPECT_FALSE(dialog->capturing);
    delete dialog;
}

TEST_F(DialogEvents, ModalDialogsHoldTheInputFromTheFirstPress) {
    struct Case {
        bool modal;
        bool capturingAfterPress, capturingAfterRelease;
    } cases[] = {{true, true, true}, {false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modal ? "modal" : "not modal");
        Dialog *dialog = makeDialog(c.modal, true);
        addProbe(*dialog, 0, 'A', 10, 10);
        EXPECT_FALSE(dialog->capturing);
        EXPECT_TRUE(dialog->onMouseButton(300, 300, 0, true));
        EXPECT_EQ(dialog->capturing, c.capturingAfterPress);
        EXPECT_TRUE(dialog->onMouseButton(900, 900, 0, false));  // outside any control and the dialog
        EXPECT_EQ(dialog->capturing, c.capturingAfterRelease);
        // A widget that takes a click and lets go: only a modal dialog goes on holding the input.
        EXPECT_EQ(sendAll(*dialog, {press(130, 110), release(130, 110)}), "TT");
        EXPECT_EQ(dialog->capturing, c.modal);
        delete dialog;
    }
}

TEST_F(DialogEvents, CloseButtonHoldsTheInputFromPressToRelease) {
    struct Case {
        const char *name;
        bool hideOnClose;
        std::vector<Event> events;
        bool capturingAfterPress;
        bool visible, dead;
    } cases[] = {
        {"click hides", true, {press(470, 70), release(470, 70)}, true, false, false},
        {"click kills", false, {press(470, 70), release(470, 70)}, true, true, true},
        {"release elsewhere keeps it", true, {press(470, 70), release(300, 300)}, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialog *dialog = makeDialog(false, c.hideOnClose);
        addProbe(*dialog, 0, 'A', 180, 290);  // under the release point
        EXPECT_TRUE(send(*dialog, c.events[0]));
        EXPECT_EQ(dialog->capturing, c.capturingAfterPress);
        EXPECT_TRUE(send(*dialog, c.events[1]));
        EXPECT_FALSE(dialog->capturing);
        EXPECT_EQ(dialog->visible, c.visible);
        EXPECT_EQ(dialog->dead, c.dead);
        EXPECT_EQ(log, "");  // the release went to the close button, not to the widget
        EXPECT_FALSE(dialog->isDragging());
        delete dialog;
    }
}

TEST_F(DialogEvents, EscapeHidesOrKills) {
    struct Case {
        bool hideOnClose;
        bool visible, dead;
    } cases[] = {{true, false, false}, {false, true, true}};
    for (const Case &c : cases) {
        Dialog *dialog = makeDialog(true, c.hideOnClose);
        dialog->capturing = dialog->showSelection = true;
        // A release never reaches the dialog's own keys.
        EXPECT_FALSE(dialog->onKey(VkEscape, false));
        EXPECT_TRUE(dialog->visible);
        EXPECT_TRUE(dialog->onKey(VkEscape, true));
        EXPECT_EQ(dialog->visible, c.visible);
        EXPECT_EQ(dialog->dead, c.dead);
        EXPECT_FALSE(dialog->capturing);
        EXPECT_EQ(dialog->showSelection, !c.hideOnClose);
        delete dialog;
    }
}

TEST_F(DialogEvents, KeysAndJoystickGoToTheFirstWidgetOnly) {
    Dialog *dialog = makeDialog(false, true);
    addProbe(*dialog, 0, 'A', 0, 0);
    Probe *first = addProbe(*dialog, 0, 'B', 0, 0);
    first->enabled = first->visible = false;  // no test of either
    EXPECT_EQ(sendAll(*dialog, {keyDown(VkEscape), keyUp(VkEscape), axis(0, 1), stickDown(3)}), "TTTT");
    EXPECT_EQ(log, "B:key B:key B:axis B:stick");
    EXPECT_TRUE(dialog->visible);  // B took the Escape

    first->takes = false;
    log.clear();
    EXPECT_EQ(sendAll(*dialog, {keyUp(VkEscape), axis(0, 1), stickDown(3), keyDown(VkF5)}), "FFFF");
    EXPECT_EQ(log, "B:key B:axis B:stick B:key");

    // An empty tab takes no key but Escape and Tab.
    dialog->currentTab = 1;
    EXPECT_EQ(sendAll(*dialog, {axis(0, 1), stickDown(3), keyDown(VkF5), keyDown(VkTab), keyDown(VkEscape)}), "FFFTT");
    EXPECT_FALSE(dialog->visible);
    delete dialog;
}

TEST_F(DialogEvents, TabWalksTheEnabledWidgetsInTheOrderAdded) {
    Dialog *dialog = makeDialog(false, true);
    for (char name : {'A', 'L', 'B', 'C'}) {
        Probe *probe = addProbe(*dialog, 0, name, 0, 0);
        probe->takes = false;  // the keys reach the dialog
        probe->enabled = name != 'L';
    }
    const char *walk[][2] = {
        {"C:key C:focus- A:focus+", "ACBL"},
        {"A:key A:focus- B:focus+", "BACL"},
        {"B:key B:focus- C:focus+", "CBAL"},
        {"C:key C:focus- A:focus+", "ACBL"},
    };
    for (const auto &step : walk) {
        log.clear();
        EXPECT_TRUE(dialog->onKey(VkTab, true));
        EXPECT_EQ(log, step[0]);
        EXPECT_EQ(order(*dialog, 0), step[1]);
        EXPECT_TRUE(dialog->showSelection);
    }
    // Any other key, and any mouse button, hides the focus frame.
    EXPECT_FALSE(dialog->onKey(VkF5, true));
    EXPECT_FALSE(dialog->showSelection);
    EXPECT_TRUE(dialog->onKey(VkTab, true));
    EXPECT_TRUE(dialog->onMouseButton(300, 300, 1, false));
    EXPECT_FALSE(dialog->showSelection);
    delete dialog;
}

TEST_F(DialogEvents, TabAmongOnlyDisabledWidgetsIsConsumedAndChangesNothing) {
    Dialog *dialog = makeDialog(false, true);
    dialog->addWidget(0, new Label("Mouse", 0, 100));
    dialog->addWidget(0, new Label("Keys", 40, 100));
    Widget *first = dialog->getTab(0)->widgets.getFirstWidget();
    EXPECT_TRUE(dialog->onKey(VkTab, true));
    EXPECT_FALSE(dialog->showSelection);
    EXPECT_EQ(dialog->getTab(0)->widgets.getFirstWidget(), first);
    EXPECT_FALSE(dialog->onKey(VkTab, false));
    delete dialog;
}

TEST_F(DialogEvents, ATabIndexOutsideTheTabsIsNoTab) {
    // Eight tabs fill the tab array's first storage exactly, so a read past them is a read past it.
    for (int currentTab : {8, 9, -1}) {
        SCOPED_TRACE(currentTab);
        Dialog *dialog = new Dialog(100, 50, 400, 300, false, true);
        for (int i = 0; i < 8; i++) addProbe(*dialog, dialog->addTab("T"), 'A', 0, 0);
        dialog->currentTab = currentTab;
        log.clear();
        EXPECT_EQ(sendAll(*dialog, {press(130, 110), release(130, 110), move(130, 110), wheel(130, 110, 1)}), "TTTT");
        EXPECT_EQ(sendAll(*dialog, {keyDown(VkEscape), keyDown(VkTab), axis(0, 1), stickDown(0)}), "FFFF");
        RecordingRenderer renderer;
        dialog->draw(&renderer, -1, -1, -1, -1);
        EXPECT_EQ(log, "");
        EXPECT_TRUE(dialog->visible);
        delete dialog;
    }
}

TEST_F(DialogEvents, AListenerMayKillItsOwnWidgetDuringTheEvent) {
    // A button whose listener marks it dead while the button is still handling the release.
    struct Killer : PushButtonListener {
        void onButtonClicked(PushButton *button) override { button->dead = true; }
    } killer;
    Dialog *dialog = makeDialog(false, true);
    addProbe(*dialog, 0, 'A', 0, 60);
    PushButton *button = new PushButton("Remove me", 0, 0, 100, 30);
    button->listener = &killer;
    dialog->addWidget(0, button);
    addProbe(*dialog, 0, 'B', 0, 90);
    EXPECT_EQ(sendAll(*dialog, {press(130, 110), release(130, 110)}), "TT");
    EXPECT_TRUE(button->dead);
    EXPECT_FALSE(button->capturing);
    EXPECT_EQ(dialog->getTab(0)->widgets.getCount(), 3u);

    // The next drawing deletes it and draws the others, bottom first.
    RecordingRenderer renderer;
    log.clear();
    dialog->draw(&renderer, -1, -1, -1, -1);
    EXPECT_EQ(dialog->getTab(0)->widgets.getCount(), 2u);
    EXPECT_EQ(log, "A:draw B:draw");

    // A dialog closing itself from its own close button: the top-level list drops it at its next
    // drawing and draws what lies below.
    WidgetList top;
    Dialog *closing = makeDialog(false, false);
    top.addFirst(new Probe('Z', log));
    top.addFirst(dialog);
    top.addFirst(closing);
    EXPECT_EQ(sendAll(*closing, {press(470, 70), release(470, 70)}), "TT");
    EXPECT_TRUE(closing->dead);
    log.clear();
    top.draw(&renderer, -1, -1, -1, -1);
    EXPECT_EQ(top.getCount(), 2u);
    EXPECT_EQ(log, "Z:draw A:draw B:draw");
}

}  // namespace
