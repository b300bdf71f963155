/*
 * Plugs a software joystick into SDL for as long as the object lives, so that tests can move axes
 * and press buttons without hardware. Construction attaches and opens the device, the setters
 * write to the open handle, and unplug or the destructor closes and detaches it. SDL takes up the
 * written values at its next joystick update.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace VexloDevices::testing {

/// One virtual joystick that SDL plugs in; a game controller unless told otherwise.
class VirtualPad {
public:
    explicit VirtualPad(bool gameController = true)
    {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_THROTTLE;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = gameController ? "Vexlo test pad" : "Vexlo test throttle";
        m_index = SDL_JoystickAttachVirtualEx(&description);
        EXPECT_GE(m_index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_index);
        EXPECT_NE(m_joystick, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void axis(SDL_GameControllerAxis which, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, which, value); }
    void button(SDL_GameControllerButton which, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, which, down ? 1 : 0);
    }
    void unplug()
    {
        // A cleared handle makes a second unplug, such as the destructor's after an explicit one,
        // do nothing.
        if (m_joystick != nullptr) {
            // Read before the close ends the handle. Device indices shift as joysticks come and go
            // while the instance id stays, so the index is searched for again.
            const auto instance = SDL_JoystickInstanceID(m_joystick);
            SDL_JoystickClose(m_joystick);
            m_joystick = nullptr;
            for (int index = 0; index < SDL_NumJoysticks(); ++index) {
                if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
                    SDL_JoystickDetachVirtual(index);
                    break;
                }
            }
        }
    }

private:
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

} // namespace VexloDevices::testing
