#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Domain/LocalizationKey.h"
#include "Domain/ThridPartiesService.h"

namespace VexloConnections {

/// The connections screen, its Strava row and its connect button over the rider's one
/// connection service (kept by the rider's container, so every view that shows it agrees): the
/// description that follows the link, the status question each time the row comes on screen, the
/// press that links or unlinks, and the last failure to tell the rider, with the server's own
/// message when it sent one.
/// Thread contract: main thread (the service's).
class ThirdPartiesViewModel {
public:
    explicit ThirdPartiesViewModel(std::shared_ptr<VexloDomain::ThridPartiesService> service);

    [[nodiscard]] VexloDomain::ThridPartiesService& service() const { return *m_service; }

    /// "strava_description_connected" or "strava_description_disconnected".
    [[nodiscard]] static VexloDomain::LocalizationKey descriptionKey(bool isConnected);
    /// What the rider reads of a failure: the server's or the browser's message when there is
    /// one, else the error's description.
    [[nodiscard]] static std::string alertMessage(const RouteShareLib::ThridPartiesNetworksManagerError& error);

    /// The Strava row came on screen: asks for Strava's state again.
    void rowAppeared();
    /// The connect button: links, or unlinks a linked account; nothing while a link, unlink or
    /// status question runs (the button takes no press then).
    void toggleConnection();
    /// The rider closed the failure's alert.
    void dismissAlert();

private:
    std::shared_ptr<VexloDomain::ThridPartiesService> m_service;
};

} // namespace VexloConnections
