/*
 * Feeds SDL's joystick and game-controller events to the platform interface. observe() starts a
 * repeating pump(), which drains SDL's queue and sends each event to opened(), closed() or
 * changed(). The first two maintain m_open, the table of open controllers that the other methods
 * look up by SDL instance id, and then notify the observer; changed() reads the gamepad's state
 * and calls the controller's handler. Controllers are opened only from pump(), so controllers()
 * stays empty until someone has observed and the pump has run.
 */
#include "Devices/SdlGameControllerPlatform.h"

#include <algorithm>
#include <array>
#include <utility>

#include <SDL.h>

#include "LogCentral/Logger.h"

namespace VexloDevices {

namespace {

// Integer division makes this 16383, and changed() tests for strictly greater, so 16384 is the
// lowest reading that counts as pressed.
constexpr Sint16 triggerPressedFrom = SDL_JOYSTICK_AXIS_MAX / 2;

} // namespace

/// One controller SDL has opened for the program.
struct SdlGameControllerPlatform::Open {
    SDL_GameController* gamepad = nullptr; ///< null for a joystick without a mapping
    SDL_Joystick* joystick = nullptr;

    ~Open()
    {
        // A joystick obtained from a gamepad belongs to that gamepad and is released with it, so
        // exactly one of the two is closed. Closing both would release the joystick twice.
        if (gamepad != nullptr) {
            SDL_GameControllerClose(gamepad);
        } else if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
    }
};

std::shared_ptr<SdlGameControllerPlatform> SdlGameControllerPlatform::create(Dispatch::Scheduler& main,
                                                                             Dispatch::Duration pumpInterval)
{
    // The hints are set before the subsystem starts because SDL looks at the signal-handler one
    // during start-up. The second lets controller events through while no SDL window has the
    // focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LogCentral::Logger::error([] { return std::string("Game controllers unavailable: ") + SDL_GetError(); },
                                  __FILE__, "create", LogCentral::GenericLogIdentifier);
        return nullptr;
    }
    return std::make_shared<SdlGameControllerPlatform>(Token{}, main, pumpInterval);
}

SdlGameControllerPlatform::SdlGameControllerPlatform(Token, Dispatch::Scheduler& main, Dispatch::Duration pumpInterval)
    : m_main(main), m_pumpInterval(pumpInterval)
{}

SdlGameControllerPlatform::~SdlGameControllerPlatform()
{
    // The order matters: the pump stops before the tables it uses are emptied, and the controllers
    // are closed while the subsystem that owns their handles is still running. Left to member
    // destruction, they would be closed after SDL had quit it.
    m_pump.cancel();
    m_handlers.clear();
    m_open.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGameControllerPlatform::observe(std::function<void()> didConnect, std::function<void()> didDisconnect)
{
    m_didConnect = std::move(didConnect);
    m_didDisconnect = std::move(didDisconnect);
    // Cancelling first keeps a second observe() from leaving two pumps running. Controllers that
    // are already open stay open.
    m_pump.cancel();
    if (!m_didConnect && !m_didDisconnect) {
        return;
    }
    // The scheduler's work holds the platform only through this pointer; the token is cancelled
    // before the platform goes.
    m_pump = m_main.scheduleRepeating(m_pumpInterval, [this] { pump(); });
}

std::vector<GameControllerPlatform::ControllerId> SdlGameControllerPlatform::controllers()
{
    std::vector<ControllerId> connected;
    const int count = SDL_NumJoysticks();
    // Walking SDL's device list keeps the platform's order, whereas m_open is sorted by id. Device
    // indexes move when a controller leaves, so the instance id is what callers get; a device that
    // is not open yet is left out.
    for (int index = 0; index < count; ++index) {
        const auto id = SDL_JoystickGetDeviceInstanceID(index);
        if (m_open.contains(id)) {
            connected.push_back(id);
        }
    }
    return connected;
}

void SdlGameControllerPlatform::setPlayerIndex(ControllerId controller, int playerIndex)
{
    if (const auto found = m_open.find(controller); found != m_open.end()) {
        SDL_JoystickSetPlayerIndex(found->second->joystick, playerIndex);
    }
}

int SdlGameControllerPlatform::playerIndex(ControllerId controller)
{
    const auto found = m_open.find(controller);
    return found == m_open.end() ? -1 : SDL_JoystickGetPlayerIndex(found->second->joystick);
}

bool SdlGameControllerPlatform::hasExtendedGamepad(ControllerId controller)
{
    const auto found = m_open.find(controller);
    return found != m_open.end() && found->second->gamepad != nullptr;
}

void SdlGameControllerPlatform::setValueChangedHandler(ControllerId controller, ValueChangedHandler handler)
{
    // Handlers are accepted for open controllers only, and closed() erases them, so m_handlers
    // never holds an id that m_open lacks.
    if (m_open.contains(controller)) {
        m_handlers[controller] = std::move(handler);
    }
}

void SdlGameControllerPlatform::pump()
{
    SDL_PumpEvents();
    std::array<SDL_Event, 64> events{};
    // Reads until the queue has none of these events left. With 150 waiting and no more arriving,
    // the rounds take 64, 64 and 22, and a fourth finds nothing and ends the loop.
    for (;;) {
        const int count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT,
                                         SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
        if (count <= 0) {
            break;
        }
        // SDL recentres a controller that goes away before it reports the removal; those are not
        // the rider's presses, so an unplugged pad keeps its last flags.
        std::vector<ControllerId> removed;
        for (int index = 0; index < count; ++index) {
            if (events[static_cast<std::size_t>(index)].type == SDL_JOYDEVICEREMOVED) {
                removed.push_back(events[static_cast<std::size_t>(index)].jdevice.which);
            }
        }
        const auto leaving = [&removed](ControllerId id) { return std::ranges::find(removed, id) != removed.end(); };
        for (int index = 0; index < count; ++index) {
            const auto& event = events[static_cast<std::size_t>(index)];
            switch (event.type) {
            case SDL_JOYDEVICEADDED:
                // SDL puts a device index in an added event but an instance id in the other
                // joystick and controller events, hence the different parameter of opened().
                opened(event.jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED:
                closed(event.jdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (!leaving(event.caxis.which)) {
                    // The event only says which controller changed; its value is not passed on,
                    // because changed() reads the whole gamepad again. Several events in one batch
                    // can therefore report the same state more than once, and handlers must accept
                    // repeats.
                    changed(event.caxis.which);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!leaving(event.cbutton.which)) {
                    changed(event.cbutton.which);
                }
                break;
            default:
                break;
            }
        }
    }
    // Nothing else of SDL's is the program's: drop it so the queue never fills.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SdlGameControllerPlatform::opened(int deviceIndex)
{
    auto open = std::make_unique<Open>();
    if (SDL_IsGameController(deviceIndex) == SDL_TRUE) {
        open->gamepad = SDL_GameControllerOpen(deviceIndex);
        open->joystick = open->gamepad != nullptr ? SDL_GameControllerGetJoystick(open->gamepad) : nullptr;
    } else {
        open->joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (open->joystick == nullptr) {
        return;
    }
    const auto id = SDL_JoystickInstanceID(open->joystick);
    // SDL counts repeated opens of one device. Returning here destroys the new Open and gives back
    // its count, while the entry already in the table keeps the device open.
    if (m_open.contains(id)) {
        return;
    }
    // The entry is stored before the notification, so the observer can already find the controller
    // and set its index and handler.
    m_open.emplace(id, std::move(open));
    if (m_didConnect) {
        m_didConnect();
    }
}

void SdlGameControllerPlatform::closed(ControllerId controller)
{
    m_handlers.erase(controller);
    // A controller that was never opened leaves without a notification, so each disconnect
    // reported follows a connect for the same id.
    if (m_open.erase(controller) == 0) {
        return;
    }
    if (m_didDisconnect) {
        m_didDisconnect();
    }
}

void SdlGameControllerPlatform::changed(ControllerId controller)
{
    const auto open = m_open.find(controller);
    const auto handler = m_handlers.find(controller);
    if (open == m_open.end() || handler == m_handlers.end() || open->second->gamepad == nullptr) {
        return;
    }
    auto* gamepad = open->second->gamepad;
    GamepadState state;
    state.rightTrigger = SDL_GameControllerGetAxis(gamepad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > triggerPressedFrom;
    state.leftTrigger = SDL_GameControllerGetAxis(gamepad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > triggerPressedFrom;
    state.buttonMenu = SDL_GameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_START) != 0;
    if (SDL_GameControllerHasButton(gamepad, SDL_CONTROLLER_BUTTON_BACK) == SDL_TRUE) {
        state.buttonOptions = SDL_GameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_BACK) != 0;
    }
    // A copy: the handler may replace itself.
    const auto call = handler->second;
    call(state, SDL_JoystickGetPlayerIndex(open->second->joystick));
}

} // namespace VexloDevices
