// How the push button, check box, slider and drop-down list react to the events their owner offers.
#include "GuiEvents.h"

#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each case starts with a fresh button, so no state carries over. The answers string has one
// letter per event, T where the button took it and F where it let it pass. Taking an event is not
// the same as clicking: a key release with no press before it answers T yet clicks nothing, and a
// right-button press is taken while its release is not.
TEST(PushButtonEvents, ClicksByMouseAndKeys) {
    // The button covers (10, 10) to (110, 40).
    struct Case {
        const char *name;
        std::vector<Event> events;
        const char *answers;
        int clicks;
        // The state after the last event. The two flags differ for keys: a held Enter leaves
        // pressed true but capturing false, while a held mouse button sets both.
        bool pressed, capturing;
    } cases[] = {
        {"click inside", {press(20, 20), release(30, 30)}, "TT", 1, false, false},
        {"release outside ends the capture", {press(20, 20), release(200, 20)}, "TT", 0, false, false},
        {"edges belong to the button", {press(10, 10), release(110, 40)}, "TT", 1, false, false},
        {"a press holds the input", {press(20, 20)}, "T", 0, true, true},
        {"same state twice", {press(20, 20), press(20, 20), release(20, 20), release(20, 20)}, "TFTF", 1, false, false},
        {"right button", {press(20, 20, 1), release(20, 20, 1)}, "TF", 0, false, false},
        {"Enter", {keyDown(VkReturn), keyUp(VkReturn)}, "TT", 1, false, false},
        {"held Space repeats, one click", {keyDown(VkSpace), keyDown(VkSpace), keyUp(VkSpace)}, "TTT", 1, false, false},
        {"key repeat alone", {keyDown(VkReturn), keyDown(VkReturn)}, "TT", 0, true, false},
        {"release without press", {keyUp(VkSpace)}, "T", 0, false, false},
        {"other keys", {keyDown(VkA), keyUp(VkA)}, "FF", 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PushButton button("Go", 10, 10, 100, 30);
        Notifications heard;
        button.listener = &heard;
        EXPECT_EQ(sendAll(button, c.events), c.answers);
        // A click counts on the release, so two Space presses from key repeat and one release give
        // one click.
        EXPECT_EQ(heard.clicks, c.clicks);
        EXPECT_EQ(button.pressed, c.pressed);
        EXPECT_EQ(button.capturing, c.capturing);
    }
    // Without a listener a click only changes the state.
    PushButton lonely("Go", 10, 10, 100, 30);
    // Mouse and keyboard each complete a click here, so both notifying paths run with no listener
    // set.
    EXPECT_EQ(sendAll(lonely, {press(20, 20), release(20, 20), keyDown(VkReturn), keyUp(VkReturn)}), "TTTT");
}

// Unlike the push button, the box acts on the press. Key repeat therefore flips it again: two
// Space presses without a release notify true, then false.
TEST(CheckBoxEvents, TogglesOnPresses) {
    struct Case {
        const char *name;
        std::vector<Event> events;
        const char *answers;
        std::vector<bool> checks;  // the state at every notification
    } cases[] = {
        {"left press toggles, release does nothing", {press(5, 5), release(5, 5)}, "TT", {true}},
        {"every press toggles", {press(5, 5), release(5, 5), press(5, 5)}, "TTT", {true, false}},
        {"right button is consumed without a change", {press(5, 5, 1), release(5, 5, 1)}, "TT", {}},
        {"Enter press toggles, its release is consumed", {keyDown(VkReturn), keyUp(VkReturn)}, "TT", {true}},
        {"Space repeat toggles again", {keyDown(VkSpace), keyDown(VkSpace)}, "TT", {true, false}},
        {"other keys", {keyDown(VkTab), keyUp(VkTab)}, "FF", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CheckBox box("Use it", 0, 0, 150, false);
        Notifications heard;
        box.listener = &heard;
        EXPECT_EQ(sendAll(box, c.events), c.answers);
        EXPECT_EQ(heard.checks, c.checks);
        // The box starts unchecked and each toggle notifies once, so an odd number of
        // notifications means it ends checked. For {true, false} the count is 2 and the box is
        // unchecked.
        EXPECT_EQ(box.checked, c.checks.size() % 2 == 1);
    }
    EXPECT_EQ(CheckBox("x", 0, 0, 10, true).height, 36);
}

// The value runs linearly from 0.0005 to 0.01 over the 276 pixels of the knob's travel. A press at
// x = 150 is 138 pixels along, exactly half, which gives 0.0005 + 0.5 * 0.0095 = 0.00525.
// Positions beyond either end are held at that end's value.
TEST(SliderEvents, PressSetsAndDragFollowsTheCursor) {
    // At (0, 80), 300 x 24: the knob's centre runs from x = 12 to x = 288.
    struct Case {
        int x;
        float value;
    } presses[] = {{-40, 0.0005f}, {5, 0.0005f}, {12, 0.0005f}, {150, 0.00525f}, {288, 0.01f}, {295, 0.01f}, {900, 0.01f}};
    for (const Case &c : presses) {
        Slider slider(0.005f);
        Notifications heard;
        slider.listener = &heard;
        // The slider takes the press even at x = -40 or 900, outside its own width. It does not
        // test the cursor itself, so that is left to its owner.
        EXPECT_TRUE(slider.onMouseButton(c.x, 90, 0, true));
        EXPECT_NEAR(slider.value, c.value, 1e-7) << c.x;
        EXPECT_EQ(heard.values.size(), 1u);
    }

    Slider slider(0.005f);
    Notifications heard;
    slider.listener = &heard;
    // The first and last moves answer F because no drag is running then. In between, the cursor's
    // y is ignored: 500 is far below the slider and the drag still follows x.
    EXPECT_EQ(sendAll(slider, {move(150, 90), press(150, 90), move(400, 500), move(400, 500), move(-50, 0),
                               release(-50, 0), move(150, 90)}),
              "FTTTTTF");
    // Every move while dragging notifies, changed or not; the release ends it, outside or not.
    ASSERT_EQ(heard.values.size(), 4u);
    EXPECT_NEAR(heard.values[0], 0.00525f, 1e-7);
    EXPECT_FLOAT_EQ(heard.values[1], 0.01f);
    EXPECT_FLOAT_EQ(heard.values[2], 0.01f);
    EXPECT_FLOAT_EQ(heard.values[3], 0.0005f);
    EXPECT_FALSE(slider.capturing);

    // The right button is consumed, but it starts no drag and leaves the count of notifications at
    // 4.
    EXPECT_TRUE(slider.onMouseButton(150, 90, 1, true));
    EXPECT_FALSE(slider.capturing);
    EXPECT_EQ(heard.values.size(), 4u);
}

TEST(SliderEvents, ConstructionClampsTheValue) {
    struct Case {
        float given, value;
    } cases[] = {{0.005f, 0.005f}, {0.0005f, 0.0005f}, {0, 0.0005f}, {-1, 0.0005f}, {1, 0.01f}, {NAN, 0.0005f}};
    for (const Case &c : cases) {
        Slider slider(c.given);
        // The comparison is exact: a value in range must come through unchanged, and the others
        // must land on the bounds themselves. NaN compares false with everything, so a plain pair
        // of range checks would let it through; here it has to become the minimum.
        EXPECT_EQ(slider.value, c.value) << c.given;
        EXPECT_EQ(slider.x, 0);
        EXPECT_EQ(slider.y, 80);
        EXPECT_EQ(slider.width, 300);
        EXPECT_EQ(slider.height, 24);
    }
}

// A list at (0, 100), 192 x 36, of the given number of items; its arrow box spans x 156 ... 192.
struct ListCase {
    const char *name;
    int items, selected;
    // Sets both isOpen and capturing before the events, the same pair that a click on a closed
    // list leaves behind.
    bool open;
    std::vector<Event> events;
    const char *answers;
    int selectedAfter;
    bool openAfter, capturingAfter;
    // The indices the listener heard, in order. Empty means silence, even where the selection
    // changed, as with the wheel.
    std::vector<int> notified;
};

void runListCases(const std::vector<ListCase> &cases) {
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        DropDownList list(100);
        for (int i = 0; i < c.items; i++) list.addItem(std::string(1, char('A' + i)).c_str());
        // The starting state is assigned directly and before the listener is attached, so what is
        // heard comes from the events alone.
        list.selected = c.selected;
        list.isOpen = list.capturing = c.open;
        Notifications heard;
        list.listener = &heard;
        EXPECT_EQ(sendAll(list, c.events), c.answers);
        EXPECT_EQ(list.selected, c.selectedAfter);
        EXPECT_EQ(list.isOpen, c.openAfter);
        EXPECT_EQ(list.capturing, c.capturingAfter);
        EXPECT_EQ(heard.selections, c.notified);
    }
}

// Picking a row closes the list and notifies, even for the row already selected. A press that hits
// no row closes it silently. The arrow box steps by one, notifies only on a real change and leaves
// the list open or closed as it was.
TEST(DropDownListEvents, MouseOnTheArrowBoxAndTheOpenList) {
    // The open rows are placed so that the selected one covers the box: the first row starts at y
    // = 100 - selected * 36, and the row hit is the distance from there divided by 36, cut toward
    // zero. With 1 selected the rows start at 64, so y = 140 gives 76 / 36 = row 2 and y = 190
    // gives row 3, which does not exist. With 0 selected, y = 90 gives -10 / 36, cut to row 0,
    // while y = 60 gives -1 and no row.
    runListCases({
        {"upper half steps back", 3, 1, false, {press(170, 105), release(170, 105)}, "TT", 0, false, false, {0}},
        {"lower half steps on", 3, 1, false, {press(170, 130)}, "T", 2, false, false, {2}},
        {"no step before the first", 3, 0, false, {press(170, 105)}, "T", 0, false, false, {}},
        {"no step after the last", 3, 2, false, {press(170, 130)}, "T", 2, false, false, {}},
        {"arrows leave an open list open", 3, 1, true, {press(170, 130)}, "T", 2, true, true, {2}},
        {"the box's left edge is not the arrow box", 3, 1, false, {press(156, 110)}, "T", 1, true, true, {}},
        {"a click opens and the list holds the input", 3, 1, false, {press(50, 110), release(50, 110)}, "TT", 1, true, true, {}},
        {"row above", 3, 1, true, {press(50, 80), release(50, 80)}, "TT", 0, false, false, {0}},
        {"row below", 3, 1, true, {press(50, 140)}, "T", 2, false, false, {2}},
        {"the row over the box", 3, 1, true, {press(50, 110)}, "T", 1, false, false, {1}},
        {"the cursor's x is not looked at", 3, 1, true, {press(1000, 140)}, "T", 2, false, false, {2}},
        {"less than a row above the first row", 3, 0, true, {press(50, 90)}, "T", 0, false, false, {0}},
        {"more than a row above the first row", 3, 0, true, {press(50, 60)}, "T", 0, false, false, {}},
        {"below the last row", 3, 1, true, {press(50, 190)}, "T", 1, false, false, {}},
        {"no selection: rows start below the box", 3, -1, true, {press(50, 140)}, "T", 0, false, false, {0}},
        {"an empty list opens and closes", 0, -1, true, {press(50, 110)}, "T", -1, false, false, {}},
        {"other buttons are not taken", 3, 1, true, {press(50, 80, 1), release(50, 80, 1)}, "FF", 1, true, true, {}},
    });
}

// A positive step moves toward the first item, and the result is held between 0 and the last
// index: 1 + 5 becomes 2. In the huge case 1 + 2147483648 does not fit an int, so the limit must
// hold without overflow; the selection goes to 2, then back to 0. The wheel never notifies in
// these cases.
TEST(DropDownListEvents, WheelIsLimitedToTheItems) {
    runListCases({
        {"up one", 3, 1, false, {wheel(0, 0, 1)}, "T", 0, false, false, {}},
        {"far up", 3, 1, false, {wheel(0, 0, 5)}, "T", 0, false, false, {}},
        {"far down", 3, 1, false, {wheel(0, 0, -5)}, "T", 2, false, false, {}},
        {"from no selection", 3, -1, false, {wheel(0, 0, -1)}, "T", 0, false, false, {}},
        {"huge steps", 3, 1, false, {wheel(0, 0, -2147483647 - 1), wheel(0, 0, 2147483647)}, "TT", 0, false, false, {}},
        {"empty list keeps no selection", 0, -1, false, {wheel(0, 0, 1), wheel(0, 0, -1)}, "TT", -1, false, false, {}},
    });
}

// Up and Down are taken even at the ends but notify only on a change: from 1, five keys give 0, 1,
// 2. Enter and Space flip only isOpen, whereas Escape also ends the capture.
TEST(DropDownListEvents, Keys) {
    runListCases({
        {"Enter and Space open and close", 3, 1, false, {keyDown(VkReturn), keyUp(VkReturn), keyDown(VkSpace)}, "TFT", 1, false, false, {}},
        {"Enter leaves the capture alone", 3, 1, true, {keyDown(VkReturn)}, "T", 1, false, true, {}},
        {"Escape closes an open list", 3, 1, true, {keyDown(VkEscape)}, "T", 1, false, false, {}},
        {"Escape on a closed list is not taken", 3, 1, false, {keyDown(VkEscape)}, "F", 1, false, false, {}},
        {"Up and Down", 3, 1, false, {keyDown(VkUp), keyDown(VkUp), keyDown(VkDown), keyDown(VkDown), keyDown(VkDown)}, "TTTTT", 2, false, false, {0, 1, 2}},
        {"Down from no selection", 2, -1, false, {keyDown(VkDown)}, "T", 0, false, false, {0}},
        {"Down in an empty list", 0, -1, false, {keyDown(VkDown), keyDown(VkUp)}, "TT", -1, false, false, {}},
        {"releases and other keys", 3, 1, true, {keyUp(VkUp), keyUp(VkEscape), keyDown(VkA)}, "FFF", 1, true, true, {}},
    });
    DropDownList list(0);
    list.isOpen = list.capturing = true;
    // Receiving the focus closes the list and gives up the capture together, so it cannot go on
    // holding the input while closed.
    list.onFocus(true);
    EXPECT_FALSE(list.isOpen);
    EXPECT_FALSE(list.capturing);
}

TEST(DropDownListItems, AddUniqueAndClear) {
    DropDownList list(40);
    EXPECT_EQ(list.x, 0);
    EXPECT_EQ(list.width, 192);
    EXPECT_EQ(list.height, 36);
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.addItem("800x600"), 0);
    EXPECT_EQ(list.addItem("1024x768"), 1);
    EXPECT_EQ(list.addUniqueItem("800x600"), 0);
    // "800x60" is the beginning of an existing item, so the search has to compare whole strings to
    // add it as new.
    EXPECT_EQ(list.addUniqueItem("800x60"), 2);
    EXPECT_EQ(list.addItem("800x600"), 3);  // addItem does not look
    EXPECT_STREQ(list.getItem(1), "1024x768");
    // Four items have indices 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(list.getItem(4), nullptr);
    EXPECT_EQ(list.getItem(-1), nullptr);
    list.selected = 3;
    list.clearItems();
    EXPECT_EQ(list.getItemCount(), 0);
    // Clearing leaves the selection alone, so it now points outside the empty list until the
    // caller sets it again.
    EXPECT_EQ(list.selected, 3);
    EXPECT_EQ(list.addUniqueItem("640x480"), 0);
}

}  // namespace
