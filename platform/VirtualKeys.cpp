/*
 * Turns an SDL key event's symbol and scancode into one virtual key by trying four sources in a
 * fixed order: the letter or digit the key types, the letter or digit at its position, the
 * function-key runs, and last the table of other keys. The first source that knows the key wins.
 * The helpers can be tested directly in an if because VkNone is zero. Nothing here keeps state, so
 * the same event gives the same key each time.
 */
#include "platform/VirtualKeys.h"

namespace {

// One row of the table below. Several scancodes may share a virtual key, but a scancode listed
// twice would only use its first row, because the search stops there.
struct ScancodeKey {
    SDL_Scancode scancode;
    int virtualKey;
};

// Keys other than letters and digits, by position.
const ScancodeKey scancodeKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VkBack},
    {SDL_SCANCODE_TAB, VkTab},
    {SDL_SCANCODE_CLEAR, VkClear},
    {SDL_SCANCODE_RETURN, VkReturn},
    {SDL_SCANCODE_RETURN2, VkReturn},
    {SDL_SCANCODE_KP_ENTER, VkReturn},
    {SDL_SCANCODE_LSHIFT, VkShift},
    {SDL_SCANCODE_RSHIFT, VkShift},
    {SDL_SCANCODE_LCTRL, VkControl},
    {SDL_SCANCODE_RCTRL, VkControl},
    {SDL_SCANCODE_LALT, VkAlt},
    {SDL_SCANCODE_RALT, VkAlt},
    {SDL_SCANCODE_PAUSE, VkPause},
    {SDL_SCANCODE_CAPSLOCK, VkCapsLock},
    {SDL_SCANCODE_ESCAPE, VkEscape},
    {SDL_SCANCODE_SPACE, VkSpace},
    {SDL_SCANCODE_PAGEUP, VkPageUp},
    {SDL_SCANCODE_PAGEDOWN, VkPageDown},
    {SDL_SCANCODE_END, VkEnd},
    {SDL_SCANCODE_HOME, VkHome},
    {SDL_SCANCODE_LEFT, VkLeft},
    {SDL_SCANCODE_UP, VkUp},
    {SDL_SCANCODE_RIGHT, VkRight},
    {SDL_SCANCODE_DOWN, VkDown},
    {SDL_SCANCODE_PRINTSCREEN, VkPrintScreen},
    {SDL_SCANCODE_INSERT, VkInsert},
    {SDL_SCANCODE_DELETE, VkDelete},
    {SDL_SCANCODE_LGUI, VkLeftWindows},
    {SDL_SCANCODE_RGUI, VkRightWindows},
    {SDL_SCANCODE_APPLICATION, VkApplication},
    {SDL_SCANCODE_KP_0, VkNumpad0},
    {SDL_SCANCODE_KP_1, VkNumpad0 + 1},
    {SDL_SCANCODE_KP_2, VkNumpad0 + 2},
    {SDL_SCANCODE_KP_3, VkNumpad0 + 3},
    {SDL_SCANCODE_KP_4, VkNumpad0 + 4},
    {SDL_SCANCODE_KP_5, VkNumpad0 + 5},
    {SDL_SCANCODE_KP_6, VkNumpad0 + 6},
    {SDL_SCANCODE_KP_7, VkNumpad0 + 7},
    {SDL_SCANCODE_KP_8, VkNumpad0 + 8},
    {SDL_SCANCODE_KP_9, VkNumpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, VkMultiply},
    {SDL_SCANCODE_KP_PLUS, VkAdd},
    {SDL_SCANCODE_KP_COMMA, VkSeparator},
    {SDL_SCANCODE_KP_MINUS, VkSubtract},
    {SDL_SCANCODE_KP_PERIOD, VkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, VkDivide},
    {SDL_SCANCODE_NUMLOCKCLEAR, VkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, VkScrollLock},
    {SDL_SCANCODE_MUTE, VkVolumeMute},
    {SDL_SCANCODE_AUDIOMUTE, VkVolumeMute},
    {SDL_SCANCODE_VOLUMEDOWN, VkVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, VkVolumeUp},
    {SDL_SCANCODE_AUDIONEXT, VkMediaNext},
    {SDL_SCANCODE_AUDIOPREV, VkMediaPrevious},
    {SDL_SCANCODE_AUDIOSTOP, VkMediaStop},
    {SDL_SCANCODE_AUDIOPLAY, VkMediaPlayPause},
    {SDL_SCANCODE_SEMICOLON, VkSemicolon},
    {SDL_SCANCODE_EQUALS, VkEquals},
    {SDL_SCANCODE_COMMA, VkComma},
    {SDL_SCANCODE_MINUS, VkMinus},
    {SDL_SCANCODE_PERIOD, VkPeriod},
    {SDL_SCANCODE_SLASH, VkSlash},
    {SDL_SCANCODE_GRAVE, VkBackquote},
    {SDL_SCANCODE_LEFTBRACKET, VkLeftBracket},
    {SDL_SCANCODE_BACKSLASH, VkBackslash},
    {SDL_SCANCODE_NONUSHASH, VkBackslash},
    {SDL_SCANCODE_RIGHTBRACKET, VkRightBracket},
    {SDL_SCANCODE_APOSTROPHE, VkApostrophe},
    {SDL_SCANCODE_NONUSBACKSLASH, VkExtraBackslash},
};

// SDL numbers F1 to F12 and F13 to F24 as two separate runs, while the virtual keys form one, so
// the second run is moved up by 12. F13 gives 0x70 + 12 + 0 = 0x7C and F24 gives 0x70 + 12 + 11 =
// 0x87.
int functionKeyOf(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VkF1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return VkF1 + 12 + (scancode - SDL_SCANCODE_F13);
    return VkNone;
}

// Letters and digits by position, for layouts whose key there types something else.
int letterOrDigitAt(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return VkA + (scancode - SDL_SCANCODE_A);
    // SDL places the 0 key after 9, but ASCII has 0 before 1, so 0 needs its own test. The 3 key
    // gives 0x30 + 1 + 2 = 0x33.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Vk0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return Vk0;
    return VkNone;
}

}  // namespace

int virtualKeyOf(const SDL_Keysym &key) {
    // SDL's letter symbols are lower-case ASCII: q is 0x71, so the result is 0x41 + (0x71 - 0x61)
    // = 0x51, the upper-case Q.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return VkA + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return Vk0 + (key.sym - SDLK_0);
    // Reached when the key types neither a Latin letter nor a digit. On a French layout the
    // unshifted 1 key types an ampersand, and its position still makes it Vk0 + 1.
    if (int letterOrDigit = letterOrDigitAt(key.scancode)) return letterOrDigit;
    if (int function = functionKeyOf(key.scancode)) return function;
    for (const ScancodeKey &entry : scancodeKeys)
        if (entry.scancode == key.scancode) return entry.virtualKey;
    return VkNone;
}
