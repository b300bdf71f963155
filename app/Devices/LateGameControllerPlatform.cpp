/*
 * Takes the place of the real controller platform until attach() supplies it. Before that,
 * observe() keeps the two callbacks and the queries answer as if no controller were connected;
 * afterwards calls are passed straight on. Player indexes and value handlers set early are
 * dropped, not stored.
 */
#include "Devices/LateGameControllerPlatform.h"

#include <utility>

namespace VexloDevices {

void LateGameControllerPlatform::attach(std::shared_ptr<GameControllerPlatform> platform)
{
    if (m_platform || !platform) {
        return;
    }
    m_platform = std::move(platform);
    // m_platform is already set here, so a callback run from inside observe() reaches the real
    // platform. If the last observe() passed two empty functions, or none was made, nothing is
    // started.
    if (m_didConnect || m_didDisconnect) {
        m_platform->observe(std::move(m_didConnect), std::move(m_didDisconnect));
    }
}

void LateGameControllerPlatform::observe(std::function<void()> didConnect, std::function<void()> didDisconnect)
{
    if (m_platform) {
        m_platform->observe(std::move(didConnect), std::move(didDisconnect));
        return;
    }
    m_didConnect = std::move(didConnect);
    m_didDisconnect = std::move(didDisconnect);
}

std::vector<GameControllerPlatform::ControllerId> LateGameControllerPlatform::controllers()
{
    return m_platform ? m_platform->controllers() : std::vector<ControllerId>{};
}

void LateGameControllerPlatform::setPlayerIndex(ControllerId controller, int playerIndex)
{
    if (m_platform) {
        m_platform->setPlayerIndex(controller, playerIndex);
    }
}

int LateGameControllerPlatform::playerIndex(ControllerId controller)
{
    return m_platform ? m_platform->playerIndex(controller) : -1;
}

bool LateGameControllerPlatform::hasExtendedGamepad(ControllerId controller)
{
    return m_platform && m_platform->hasExtendedGamepad(controller);
}

void LateGameControllerPlatform::setValueChangedHandler(ControllerId controller, ValueChangedHandler handler)
{
    if (m_platform) {
        m_platform->setValueChangedHandler(controller, std::move(handler));
    }
}

} // namespace VexloDevices
