/*
 * Checks how SDL input events become Windows-style window messages. The fixture's helpers fill in
 * SDL events by hand and push them onto SDL's queue; pump() then has them translated, and the
 * recording window keeps the resulting messages in order. The tests compare message numbers,
 * virtual keys and the values packed into wParam and lParam. One test skips the queue and calls
 * virtualKeyOf directly, because it needs pairs of position and symbol from another keyboard
 * layout.
 */
#include "RecordingWindow.h"

#include "platform/VirtualKeys.h"
#include "platform/WindowGeometry.h"

namespace {

// Events are only queued by the push helpers, so nothing is recorded until a test calls pump().
// Each event carries the id of the test's own window.
class EventTranslationTest : public RecordingWindowTest {
protected:
    void pushKey(bool pressed, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = sdlId();
        event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    // Takes the key symbol from SDL's current layout, with no modifiers held.
    void pushKey(bool pressed, SDL_Scancode scancode) { pushKey(pressed, scancode, SDL_GetKeyFromScancode(scancode)); }

    void pushButton(bool pressed, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = sdlId();
        event.button.button = button;
        event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    // SDL reports a turn both as a fraction and as whole notches. The cast drops the fraction, so
    // half a notch has y = 0 and shows up only in preciseY.
    void pushWheel(float notches, int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = sdlId();
        event.wheel.preciseY = notches;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        SDL_PushEvent(&event);
    }

    Array<int> wheelDeltas() const {
        Array<int> deltas;
        // The turn is the signed high word of wParam, negative for the opposite direction.
        for (const RecordedMessage &record : recordedOf(WM_MOUSEWHEEL)) deltas.add(signedHighWord(record.wParam));
        return deltas;
    }
};

struct KeyCase {
    SDL_Scancode scancode;
    // The Windows number of the key. Left and right Ctrl share 17, Shift 16 and Alt 18, and the
    // keypad's Enter shares 13 with Return.
    int virtualKey;
    bool system;  // arrives as WM_SYSKEYDOWN / WM_SYSKEYUP
};

// The default bindings (arrows, Ctrl, Shift, Return, Space, F1, F9, F10), the keys the program acts
// on (Escape, F5, F12) and the rest of a standard keyboard that the binding dialog can capture.
const KeyCase keyCases[] = {
    {SDL_SCANCODE_LEFT, 37, false},      {SDL_SCANCODE_RIGHT, 39, false},   {SDL_SCANCODE_UP, 38, false},
    {SDL_SCANCODE_DOWN, 40, false},      {SDL_SCANCODE_LCTRL, 17, false},   {SDL_SCANCODE_RCTRL, 17, false},
    {SDL_SCANCODE_LSHIFT, 16, false},    {SDL_SCANCODE_RSHIFT, 16, false},  {SDL_SCANCODE_RETURN, 13, false},
    {SDL_SCANCODE_KP_ENTER, 13, false},  {SDL_SCANCODE_SPACE, 32, false},   {SDL_SCANCODE_ESCAPE, 27, false},
    {SDL_SCANCODE_TAB, 9, false},        {SDL_SCANCODE_BACKSPACE, 8, false}, {SDL_SCANCODE_DELETE, 46, false},
    {SDL_SCANCODE_INSERT, 45, false},    {SDL_SCANCODE_HOME, 36, false},    {SDL_SCANCODE_END, 35, false},
    {SDL_SCANCODE_PAGEUP, 33, false},    {SDL_SCANCODE_PAGEDOWN, 34, false}, {SDL_SCANCODE_PAUSE, 19, false},
    {SDL_SCANCODE_CAPSLOCK, 20, false},  {SDL_SCANCODE_PRINTSCREEN, 44, false}, {SDL_SCANCODE_NUMLOCKCLEAR, 144, false},
    {SDL_SCANCODE_SCROLLLOCK, 145, false}, {SDL_SCANCODE_LGUI, 91, false},  {SDL_SCANCODE_APPLICATION, 93, false},
    {SDL_SCANCODE_KP_0, 96, false},      {SDL_SCANCODE_KP_9, 105, false},   {SDL_SCANCODE_KP_MULTIPLY, 106, false},
    {SDL_SCANCODE_KP_PLUS, 107, false},  {SDL_SCANCODE_KP_MINUS, 109, false}, {SDL_SCANCODE_KP_PERIOD, 110, false},
    {SDL_SCANCODE_KP_DIVIDE, 111, false}, {SDL_SCANCODE_SEMICOLON, 186, false}, {SDL_SCANCODE_EQUALS, 187, false},
    {SDL_SCANCODE_COMMA, 188, false},    {SDL_SCANCODE_MINUS, 189, false},  {SDL_SCANCODE_PERIOD, 190, false},
    {SDL_SCANCODE_SLASH, 191, false},    {SDL_SCANCODE_GRAVE, 192, false},  {SDL_SCANCODE_LEFTBRACKET, 219, false},
    {SDL_SCANCODE_BACKSLASH, 220, false}, {SDL_SCANCODE_RIGHTBRACKET, 221, false}, {SDL_SCANCODE_APOSTROPHE, 222, false},
    {SDL_SCANCODE_F10, 121, true},       {SDL_SCANCODE_LALT, 18, true},     {SDL_SCANCODE_RALT, 18, true},
};

}  // namespace

TEST_F(EventTranslationTest, EveryKeyArrivesAsItsVirtualKey) {
    Array<KeyCase> cases;
    for (const KeyCase &key : keyCases) cases.add(key);
    // The scancodes of the letters are consecutive, and a letter's virtual key is its capital in
    // ASCII, so one offset serves both.
    for (int i = 0; i < 26; i++) cases.add(KeyCase{static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), 'A' + i, false});
    for (int i = 0; i < 9; i++) cases.add(KeyCase{static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), '1' + i, false});
    // SDL places the scancode of 0 after that of 9, whereas the character '0' comes before '1', so
    // this digit can't be part of the loop.
    cases.add(KeyCase{SDL_SCANCODE_0, '0', false});
    // F1 is 112 and the rest follow in order. Index 9 is F10, left out because the table above
    // already has it as a system key.
    for (int i = 0; i < 12; i++)
        if (i != 9) cases.add(KeyCase{static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), 112 + i, false});

    for (const KeyCase &key : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
        // Drops the messages of the key before, so that entries 0 and 1 are this key's press and
        // release.
        recordedMessages().release();
        pushKey(true, key.scancode);
        pushKey(false, key.scancode);
        pump();
        ASSERT_EQ(recordedMessages().getCount(), 2u);
        const RecordedMessage &down = recordedMessages()[0], &up = recordedMessages()[1];
        EXPECT_EQ(down.message, key.system ? WM_SYSKEYDOWN : WM_KEYDOWN);
        EXPECT_EQ(up.message, key.system ? WM_SYSKEYUP : WM_KEYUP);
        EXPECT_EQ(down.wParam, static_cast<WParam>(key.virtualKey));
        EXPECT_EQ(up.wParam, static_cast<WParam>(key.virtualKey));
        EXPECT_FALSE(down.lParam & KeyDataReleased);
        EXPECT_TRUE(up.lParam & KeyDataReleased);
    }
}

TEST_F(EventTranslationTest, LettersFollowTheLayoutOtherKeysThePosition) {
    // On a French layout the key at the position of Q types A, and the top row types punctuation.
    SDL_Keysym key{};
    // A letter goes by the symbol, so the key at Q's position that types A gives VkA. A digit goes
    // by the position, so the key that types an ampersand still gives the virtual key of 1. With
    // neither known the result is VkNone.
    key.scancode = SDL_SCANCODE_Q;
    key.sym = SDLK_a;
    EXPECT_EQ(virtualKeyOf(key), VkA);
    key.scancode = SDL_SCANCODE_1;
    key.sym = SDLK_AMPERSAND;
    EXPECT_EQ(virtualKeyOf(key), Vk0 + 1);
    key.scancode = SDL_SCANCODE_UNKNOWN;
    key.sym = SDLK_UNKNOWN;
    EXPECT_EQ(virtualKeyOf(key), VkNone);
}

TEST_F(EventTranslationTest, AltReturnIsASystemKeyWithTheAltBit) {
    // The same key is pressed twice and only the event's own modifiers differ, so the second press
    // must lose both the system message and the Alt bit.
    pushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    pushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
    pump();
    ASSERT_EQ(recordedMessages().getCount(), 2u);
    EXPECT_EQ(recordedMessages()[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(recordedMessages()[0].wParam, static_cast<WParam>(VkReturn));
    EXPECT_TRUE(recordedMessages()[0].lParam & KeyDataAltDown);
    EXPECT_EQ(recordedMessages()[1].message, WM_KEYDOWN);
    EXPECT_FALSE(recordedMessages()[1].lParam & KeyDataAltDown);
}

// A whole notch is 120, so 0.5 arrives as 60, 0.3 as 36 and 0.4 as 48. Each event gives its own
// message at once instead of waiting for a full notch, and the turns back cancel the first two,
// leaving 120 + 36 + 36 + 48 = 240.
TEST_F(EventTranslationTest, FineWheelTurnsArriveInUnitsOf120) {
    pushWheel(0.5f, 10, 20);
    pushWheel(0.5f, 10, 20);
    pushWheel(-0.5f, 10, 20);
    pushWheel(-0.5f, 10, 20);
    pushWheel(1.0f, 10, 20);
    pushWheel(0.3f, 10, 20);
    pushWheel(0.3f, 10, 20);
    pushWheel(0.4f, 10, 20);
    pump();
    Array<int> deltas = wheelDeltas();
    ASSERT_EQ(deltas.getCount(), 8u);
    const int expected[] = {60, 60, -60, -60, 120, 36, 36, 48};
    int sum = 0;
    for (unsigned i = 0; i < deltas.getCount(); i++) {
        EXPECT_EQ(deltas[i], expected[i]) << "turn " << i;
        sum += deltas[i];
    }
    EXPECT_EQ(sum, 240) << "fractions add up to whole notches";

    // The wheel's position is in screen coordinates.
    WindowPoint screen{10, 20};
    // Converts the point in place, so screen then holds what the message should carry for the
    // client position 10, 20.
    clientToScreen(window, screen);
    LParam position = recordedOf(WM_MOUSEWHEEL)[0].lParam;
    EXPECT_EQ(signedLowWord(position), screen.x);
    EXPECT_EQ(signedHighWord(position), screen.y);
}

TEST_F(EventTranslationTest, LeftAndRightButtonsAndMotion) {
    pushButton(true, SDL_BUTTON_LEFT, 30, 40);
    pushButton(false, SDL_BUTTON_LEFT, 31, 41);
    pushButton(true, SDL_BUTTON_RIGHT, 50, 60);
    pushButton(false, SDL_BUTTON_RIGHT, 50, 60);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = sdlId();
    motion.motion.x = 70;
    motion.motion.y = -5;  // above the window while the mouse is held
    SDL_PushEvent(&motion);
    pump();

    ASSERT_EQ(recordedMessages().getCount(), 5u);
    // The messages must come in the order in which the events were pushed.
    const unsigned messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE};
    for (unsigned i = 0; i < 5; i++) EXPECT_EQ(recordedMessages()[i].message, messages[i]) << i;
    // Position is packed with x in the low word and y in the high word.
    EXPECT_EQ(recordedMessages()[0].lParam, makeLParam(30, 40));
    EXPECT_TRUE(recordedMessages()[0].wParam & MouseKeyLeft);
    // The button bits describe the state after the event, so a release no longer has its own
    // button's bit.
    EXPECT_FALSE(recordedMessages()[1].wParam & MouseKeyLeft);
    EXPECT_TRUE(recordedMessages()[2].wParam & MouseKeyRight);
    EXPECT_EQ(lowWord(recordedMessages()[4].lParam), 70u);
    // Read as signed, since a y above the window is negative and would look like a large number in
    // an unsigned word.
    EXPECT_EQ(signedHighWord(recordedMessages()[4].lParam), -5);
}
