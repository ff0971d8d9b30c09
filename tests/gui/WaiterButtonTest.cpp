// The buttons that wait for a key, a joystick axis or a joystick button and write it into a setting.
#include "GuiEvents.h"

#include "gui/AxisWaiterButton.h"
#include "gui/ButtonWaiterButton.h"
#include "gui/KeyWaiterButton.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Letter key codes run in alphabetical order from VkA, so W is 22 places after A and B is 1.
constexpr int KeyW = VkA + 22, KeyB = VkA + 1;

// A button that starts with a setting is Plain, not Bound. Bound appears once a wait has ended in
// a binding, and Unbound once Delete has cleared the setting.
enum Shade { Plain, Bound, Unbound };

// Compares the floats exactly, so a new look for the buttons has to be entered here too. A colour
// outside the three records a failure and falls back to Plain, which fails the test even where
// Plain was expected, yet lets the remaining cases run.
Shade shadeOf(const Widget &button) {
    const float *c = button.color;
    if (c[0] == 0.5f && c[1] == 0.75f && c[2] == 1.0f && c[3] == 1.0f) return Plain;
    if (c[0] == 0.5f && c[1] == 0.1f && c[2] == 1.0f && c[3] == 1.0f) return Bound;
    if (c[0] == 0.1f && c[1] == 0.1f && c[2] == 0.1f && c[3] == 1.0f) return Unbound;
    ADD_FAILURE() << "unexpected colour";
    return Plain;
}

// Each button covers (10, 10) to (110, 45); a click inside starts the wait.
const std::vector<Event> click = {press(20, 20), release(20, 20)};

// Takes the first list by value, so appending leaves the shared click script unchanged. Click plus
// one key event gives three events, hence the three-letter answers in the tables below.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The wait starts on the release, of the mouse button or of the key. Were it to start on Enter's
// press, the key button would bind Enter's own release, since it takes releases as well. A mouse
// start also holds the input, while a start by key does not.
TEST(WaiterButtons, StartWaitingByClickOrKeys) {
    struct Case {
        const char *name;
        std::vector<Event> events;
        // One letter for each event, so a row that gains an event needs another letter here.
        const char *answers;
        bool waiting, capturing;
        int clicks;
    } cases[] = {
        {"a click inside starts the wait and keeps the input", click, "TT", true, true, 1},
        {"release outside: no wait, the input is kept", {press(20, 20), release(300, 20)}, "TT", false, true, 0},
        {"the kept input lets a later click start it",
         {press(20, 20), release(300, 20), press(300, 300), release(20, 20)}, "TTTT", true, true, 1},
        {"Enter released after its press", {keyDown(VkReturn), keyUp(VkReturn)}, "TT", true, false, 1},
        {"Space held", {keyDown(VkSpace), keyDown(VkSpace)}, "TT", false, false, 0},
        {"other keys are not taken", {keyDown(VkA), keyUp(VkA)}, "FF", false, false, 0},
        {"right button", {press(20, 20, 1), release(20, 20, 1)}, "TF", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The buttons write through pointers to these variables, so they are declared first and
        // outlive the buttons.
        unsigned key = KeyW;
        int axisIndex = 1, stickButton = 2;
        bool invert = false;
        KeyWaiterButton keyButton(&key, "Forward", 10, 10, 100, 35);
        AxisWaiterButton axisButton(&axisIndex, "Turn", 10, 10, 100, &invert);
        ButtonWaiterButton stickButtonButton(&stickButton, "Options", 10, 10, 100, 35);
        WaiterButton *buttons[] = {&keyButton, &axisButton, &stickButtonButton};
        for (WaiterButton *button : buttons) {
            // A new listener for each button starts the count at 0. It hears one click exactly
            // when the wait starts.
            Notifications heard;
            button->listener = &heard;
            EXPECT_EQ(sendAll(*button, c.events), c.answers);
            EXPECT_EQ(button->waiting, c.waiting);
            EXPECT_EQ(button->capturing, c.capturing);
            EXPECT_EQ(heard.clicks, c.clicks);
        }
        // Starting a wait must not touch the setting. Only the event that ends it may.
        EXPECT_EQ(key, KeyW);
        EXPECT_EQ(axisIndex, 1);
        EXPECT_EQ(stickButton, 2);
    }
}

// Every script ends with the wait over, whether by binding, Escape or Delete, so the loop checks
// for that without a column. The fourth event of the "only the first key" row is refused for the
// same reason.
TEST(WaiterButtons, KeyButtonBindsTheNextKeyEvent) {
    struct Case {
        const char *name;
        // 0 means no key. It decides what Delete does: a bound key is cleared to 0, but from 0
        // Delete itself is bound.
        unsigned setting;
        std::vector<Event> events;
        const char *answers;
        unsigned settingAfter;
        Shade shade;
    } cases[] = {
        {"a key binds", KeyW, click + std::vector<Event>{keyDown(VkA)}, "TTT", VkA, Bound},
        {"a release binds too", KeyW, click + std::vector<Event>{keyUp(VkA)}, "TTT", VkA, Bound},
        {"Escape cancels", KeyW, click + std::vector<Event>{keyDown(VkEscape)}, "TTT", KeyW, Plain},
        {"Delete unbinds", KeyW, click + std::vector<Event>{keyDown(VkDelete)}, "TTT", 0, Unbound},
        {"Delete binds itself when unbound", 0, click + std::vector<Event>{keyDown(VkDelete)}, "TTT", VkDelete, Bound},
        {"only the first key", KeyW, click + std::vector<Event>{keyDown(VkA), keyDown(KeyB)}, "TTTF", VkA, Bound},
        {"started by Enter", KeyW, {keyDown(VkReturn), keyUp(VkReturn), keyDown(VkReturn)}, "TTT", VkReturn, Bound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned setting = c.setting;
        KeyWaiterButton button(&setting, "Forward", 10, 10, 100, 35);
        EXPECT_EQ(sendAll(button, c.events), c.answers);
        EXPECT_EQ(setting, c.settingAfter);
        EXPECT_EQ(shadeOf(button), c.shade);
        EXPECT_FALSE(button.waiting);
        EXPECT_FALSE(button.capturing);
    }
}

// The size of the movement must exceed 0.5, and its sign goes into the invert flag: -0.51 on axis
// 4 stores 4 and true. NaN fails the comparison, so the wait goes on. Delete counts only when
// pressed, storing -1 and clearing the flag.
TEST(WaiterButtons, AxisButtonBindsAnAxisMovedPastHalfway) {
    struct Case {
        const char *name;
        std::vector<Event> events;
        const char *answers;
        int axisAfter;
        bool invertAfter, waiting;
        Shade shade;
    } cases[] = {
        {"0.5 is not enough", click + std::vector<Event>{axis(3, 0.5f), axis(3, -0.5f)}, "TTFF", 1, true, true, Plain},
        {"0.51 binds", click + std::vector<Event>{axis(3, 0.51f)}, "TTT", 3, false, false, Bound},
        {"-0.51 binds reversed", click + std::vector<Event>{axis(4, -0.51f)}, "TTT", 4, true, false, Bound},
        {"not a number is ignored", click + std::vector<Event>{axis(3, NAN)}, "TTF", 1, true, true, Plain},
        {"Escape does not cancel", click + std::vector<Event>{keyDown(VkEscape), keyUp(VkEscape)}, "TTFF", 1, true, true, Plain},
        {"Delete unbinds", click + std::vector<Event>{keyUp(VkDelete), keyDown(VkDelete)}, "TTFT", -1, false, false, Unbound},
        {"no wait, no binding", {axis(3, 1.0f)}, "F", 1, true, false, Plain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int axisIndex = 1;
        // Starts as true so that a positive movement or Delete has to clear it.
        bool invert = true;
        AxisWaiterButton button(&axisIndex, "Turn", 10, 10, 100, &invert);
        // The constructor is given no height, so the button sets its own.
        EXPECT_EQ(button.height, 35);
        EXPECT_EQ(sendAll(button, c.events), c.answers);
        EXPECT_EQ(axisIndex, c.axisAfter);
        EXPECT_EQ(invert, c.invertAfter);
        EXPECT_EQ(button.waiting, c.waiting);
        // Each wait here starts with a mouse click, so the input is held exactly as long as the
        // wait lasts.
        EXPECT_EQ(button.capturing, c.waiting);
        EXPECT_EQ(shadeOf(button), c.shade);
    }
}

// Either edge of a joystick button binds its index, but of the keyboard only a press of Delete is
// taken, which stores -1. Escape leaves the button waiting.
TEST(WaiterButtons, JoystickButtonBindsPressOrRelease) {
    struct Case {
        const char *name;
        std::vector<Event> events;
        const char *answers;
        int buttonAfter;
        bool waiting;
        Shade shade;
    } cases[] = {
        {"a press binds", click + std::vector<Event>{stickDown(5)}, "TTT", 5, false, Bound},
        {"a release binds", click + std::vector<Event>{stickUp(7)}, "TTT", 7, false, Bound},
        {"Delete unbinds", click + std::vector<Event>{keyDown(VkDelete)}, "TTT", -1, false, Unbound},
        {"other keys go on waiting", click + std::vector<Event>{keyDown(VkEscape), keyUp(VkDelete)}, "TTFF", 2, true, Plain},
        {"no wait, no binding", {stickDown(5)}, "F", 2, false, Plain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int stickButton = 2;
        ButtonWaiterButton button(&stickButton, "Options dialog", 10, 10, 100, 35);
        EXPECT_EQ(sendAll(button, c.events), c.answers);
        EXPECT_EQ(stickButton, c.buttonAfter);
        EXPECT_EQ(button.waiting, c.waiting);
        EXPECT_EQ(shadeOf(button), c.shade);
    }
}

// No event is sent, so this is the colour set by the constructor. Key 0 and axis -1 stand for
// none, whereas axis 0 is a real axis and must not look unbound.
TEST(WaiterButtons, StartingColourShowsWhetherTheSettingIsBound) {
    unsigned noKey = 0, key = KeyW;
    int noAxis = -1, anAxis = 0, noButton = -1;
    bool invert = false;
    EXPECT_EQ(shadeOf(KeyWaiterButton(&noKey, "k", 0, 0, 10, 10)), Unbound);
    EXPECT_EQ(shadeOf(KeyWaiterButton(&key, "k", 0, 0, 10, 10)), Plain);
    EXPECT_EQ(shadeOf(AxisWaiterButton(&noAxis, "a", 0, 0, 10, &invert)), Unbound);
    EXPECT_EQ(shadeOf(AxisWaiterButton(&anAxis, "a", 0, 0, 10, &invert)), Plain);
    EXPECT_EQ(shadeOf(ButtonWaiterButton(&noButton, "b", 0, 0, 10, 10)), Plain);
}

}  // namespace
