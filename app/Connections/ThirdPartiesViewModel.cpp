/*
 * Picks the texts the rider reads and passes the row's and the button's events to the connection
 * service. The static functions work only from the values handed to them, while the event methods
 * act on the shared service and check its state first where a press or a dismissal would be
 * pointless.
 */
#include "Connections/ThirdPartiesViewModel.h"

#include <utility>

namespace VexloConnections {

ThirdPartiesViewModel::ThirdPartiesViewModel(std::shared_ptr<VexloDomain::ThridPartiesService> service)
    : m_service(std::move(service))
{}

VexloDomain::LocalizationKey ThirdPartiesViewModel::descriptionKey(bool isConnected)
{
    return isConnected ? VexloDomain::LocalizationKey{"strava_description_connected"}
                       : VexloDomain::LocalizationKey{"strava_description_disconnected"};
}

std::string ThirdPartiesViewModel::alertMessage(const RouteShareLib::ThridPartiesNetworksManagerError& error)
{
    // A message that is present but empty falls through to the description too, since the screen
    // model takes an empty text to mean that there is no failure.
    if (error.originalErrorMessage && !error.originalErrorMessage->empty()) {
        return *error.originalErrorMessage;
    }
    return error.description;
}

void ThirdPartiesViewModel::rowAppeared()
{
    m_service->refreshStatus(VexloDomain::ThridPartiesService::Network::STRAVA);
}

void ThirdPartiesViewModel::toggleConnection()
{
    if (m_service->isLoading.get()) {
        return;
    }
    // The browser window of this platform is a top-level window of its own: no anchor to hand on.
    m_service->toggleConnection({}, VexloDomain::ThridPartiesService::Network::STRAVA);
}

void ThirdPartiesViewModel::dismissAlert()
{
    // A second dismissal finds no alert and assigns nothing.
    if (m_service->alert.get()) {
        m_service->alert = std::nullopt;
    }
}

} // namespace VexloConnections
