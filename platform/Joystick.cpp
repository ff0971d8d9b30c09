/*
 * Offers a single SDL joystick through polling calls. Both public functions get their device from
 * firstJoystick, which starts SDL's joystick system on first use and keeps the opened handle
 * between calls. A device that was unplugged is closed and replaced at a later poll, so callers
 * need no setup step and can simply keep polling.
 */
#include "platform/Joystick.h"

#include <SDL.h>

namespace {

SDL_Joystick *&openedJoystick() {
    static SDL_Joystick *joystick = nullptr;
    return joystick;
}

// Opens SDL's first joystick, or keeps the one already open while it stays attached.
SDL_Joystick *firstJoystick() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        // A joystick is read whether or not our window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    }
    // A reference, so the assignment below also replaces the handle kept for the next call.
    SDL_Joystick *&joystick = openedJoystick();
    if (joystick && SDL_JoystickGetAttached(joystick)) return joystick;
    if (joystick) SDL_JoystickClose(joystick);
    joystick = SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
    return joystick;
}

// Limited to 32 because the position holds one bit per button in 32 bits; SDL's negative error
// result counts as no buttons.
unsigned buttonCountOf(SDL_Joystick *joystick) {
    int count = SDL_JoystickNumButtons(joystick);
    if (count < 0) return 0;
    return count > 32 ? 32u : static_cast<unsigned>(count);
}

}  // namespace

bool getJoystickCaps(unsigned joystickIndex, JoystickCaps &caps) {
    caps = JoystickCaps();
    if (joystickIndex != 0) return false;
    SDL_Joystick *joystick = firstJoystick();
    if (!joystick) return false;
    int axes = SDL_JoystickNumAxes(joystick);
    // X and Y have no bit to report. A stick with three axes gets JoystickHasZ alone.
    const unsigned optionalBits[JoystickAxisCount] = {0, 0, JoystickHasZ, JoystickHasR, JoystickHasU, JoystickHasV};
    for (unsigned axis = 0; axis < JoystickAxisCount; axis++) {
        caps.axisMin[axis] = 0;
        caps.axisMax[axis] = 65535;
        if (static_cast<int>(axis) < axes) caps.optionalAxes |= optionalBits[axis];
    }
    caps.buttonCount = buttonCountOf(joystick);
    return true;
}

bool getJoystickPosition(unsigned joystickIndex, JoystickPosition &position) {
    if (joystickIndex != 0) return false;
    SDL_Joystick *joystick = firstJoystick();
    if (!joystick) return false;
    // Refreshes the state without relying on the event loop; the update can also reveal an
    // unplugged device, hence the second check.
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick)) return false;
    int axes = SDL_JoystickNumAxes(joystick);
    for (unsigned axis = 0; axis < JoystickAxisCount; axis++) {
        // The flags follow the axis order: for axis 3 the shift gives 0x08, JoystickReturnR. Parts
        // not asked for keep their old values.
        if (!(position.flags & (JoystickReturnX << axis))) continue;
        int value = static_cast<int>(axis) < axes ? SDL_JoystickGetAxis(joystick, static_cast<int>(axis)) : 0;
        // Shifts SDL's -32768..32767 to 0..65535; an axis the device lacks reads as the centre,
        // 32768.
        position.axes[axis] = static_cast<uint32_t>(value + 32768);
    }
    if (position.flags & JoystickReturnButtons) {
        position.buttons = 0;
        unsigned count = buttonCountOf(joystick);
        for (unsigned button = 0; button < count; button++)
            if (SDL_JoystickGetButton(joystick, static_cast<int>(button))) position.buttons |= 1u << button;
    }
    return true;
}
