/*
 * Answers each press of play by writing published properties rather than returning a result. Two
 * callbacks given at creation are consulted in a fixed order, profile before devices, and the
 * first that settles the matter ends the check. When neither does, two closures stored in the
 * sheet finish the decision later by writing the same properties.
 */
#include "Workout/LoadInGameViewModel.h"

#include <stdexcept>
#include <utility>

#include "Reactive/WhileAlive.h"

namespace VexloWorkout {

std::shared_ptr<LoadInGameViewModel> LoadInGameViewModel::make(std::function<bool()> isProfileIncomplete,
                                                               std::function<bool()> anyDeviceConnected)
{
    // Refusing an empty callback here makes the mistake surface at creation; otherwise the first
    // `play` would throw `std::bad_function_call`.
    if (!isProfileIncomplete || !anyDeviceConnected) {
        throw std::invalid_argument("The start gate needs the profile and the devices");
    }
    // The constructor is private, so `std::make_shared` cannot reach it.
    return std::shared_ptr<LoadInGameViewModel>(
        new LoadInGameViewModel(std::move(isProfileIncomplete), std::move(anyDeviceConnected)));
}

LoadInGameViewModel::LoadInGameViewModel(std::function<bool()> isProfileIncomplete,
                                         std::function<bool()> anyDeviceConnected)
    : m_isProfileIncomplete(std::move(isProfileIncomplete)), m_anyDeviceConnected(std::move(anyDeviceConnected))
{}

void LoadInGameViewModel::play()
{
    // A yes answers one press: the screens that follow the gate hear it go before each new
    // check, so an earlier press's yes is never taken for this one's.
    if (startInGame.get()) {
        startInGame = false;
    }
    if (m_isProfileIncomplete()) {
        showScreen = Screen::parq;
        return;
    }
    if (m_anyDeviceConnected()) {
        // Drops a question left from an earlier press, in case a device has connected since.
        actionSheet = std::nullopt;
        startInGame = true;
        return;
    }
    // The closures are stored in this object's own `actionSheet`, so a strong pointer in them
    // would form a cycle and keep the object alive.
    const std::weak_ptr<LoadInGameViewModel> weak = weak_from_this();
    actionSheet = DeviceNotConnectedSheet{.firstAction = Reactive::whileAlive(weak,
                                                                              [](LoadInGameViewModel& self) {
                                                                                  self.actionSheet = std::nullopt;
                                                                                  self.startInGame = true;
                                                                              }),
                                          .secondAction = Reactive::whileAlive(weak, [](LoadInGameViewModel& self) {
                                              self.actionSheet = std::nullopt;
                                              self.showScreen = Screen::listDevices;
                                          })};
}

} // namespace VexloWorkout
