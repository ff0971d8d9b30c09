// Virtual-key codes, the layout-independent key numbers that key messages and key bindings use
// (Windows numbering: letters and digits are their upper-case ASCII codes), and the translation
// from SDL key events to them.
#pragma once

#include <SDL_keyboard.h>

enum VirtualKey : int {
    VkNone = 0,
    VkBack = 0x08,
    VkTab = 0x09,
    VkClear = 0x0C,
    VkReturn = 0x0D,
    VkShift = 0x10,
    VkControl = 0x11,
    VkAlt = 0x12,
    VkPause = 0x13,
    VkCapsLock = 0x14,
    VkEscape = 0x1B,
    VkSpace = 0x20,
    VkPageUp = 0x21,
    VkPageDown = 0x22,
    VkEnd = 0x23,
    VkHome = 0x24,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
    VkPrintScreen = 0x2C,
    VkInsert = 0x2D,
    VkDelete = 0x2E,
    Vk0 = 0x30,  // through Vk0 + 9
    VkA = 0x41,  // through VkA + 25
    VkLeftWindows = 0x5B,
    VkRightWindows = 0x5C,
    VkApplication = 0x5D,
    VkNumpad0 = 0x60,  // through VkNumpad0 + 9
    VkMultiply = 0x6A,
    VkAdd = 0x6B,
    VkSeparator = 0x6C,
    VkSubtract = 0x6D,
    VkDecimal = 0x6E,
    VkDivide = 0x6F,
    VkF1 = 0x70,  // through VkF1 + 23 (F24)
    VkF5 = 0x74,
    VkF9 = 0x78,
    VkF10 = 0x79,
    VkF12 = 0x7B,
    VkNumLock = 0x90,
    VkScrollLock = 0x91,
    VkVolumeMute = 0xAD,
    VkVolumeDown = 0xAE,
    VkVolumeUp = 0xAF,
    VkMediaNext = 0xB0,
    VkMediaPrevious = 0xB1,
    VkMediaStop = 0xB2,
    VkMediaPlayPause = 0xB3,
    VkSemicolon = 0xBA,
    VkEquals = 0xBB,
    VkComma = 0xBC,
    VkMinus = 0xBD,
    VkPeriod = 0xBE,
    VkSlash = 0xBF,
    VkBackquote = 0xC0,
    VkLeftBracket = 0xDB,
    VkBackslash = 0xDC,
    VkRightBracket = 0xDD,
    VkApostrophe = 0xDE,
    VkExtraBackslash = 0xE2,  // the extra key beside left Shift on 102-key keyboards
};

// The virtual key of an SDL key event, or VkNone for keys a standard keyboard does not have.
// Letters and digits follow the keyboard layout (the key that types A is VkA); every other key
// is identified by its position. Left and right Shift, Ctrl and Alt share one code each.
int virtualKeyOf(const SDL_Keysym &key);
