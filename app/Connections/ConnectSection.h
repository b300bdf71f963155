#pragma once

#include <memory>
#include <optional>

#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Foundation {
class UserDefaults;
}

namespace VexloConnections {

/// The dashboard's synchronisation banner: it invites the rider to link Strava until the rider
/// dismisses it ("showConnect" false in the user defaults, until a sign-out stores true again).
/// On this desktop the wide card shows only while Strava is not linked. The dashboard places it
/// with the rider's connection service, whose connect button it embeds.
/// Thread contract: main thread.
class ConnectSection {
public:
    static constexpr const char* showConnectKey = "showConnect";

    /// Reads "showConnect" from `defaults` now: nothing stored, or a value that is no Boolean,
    /// lets the card show.
    explicit ConnectSection(std::shared_ptr<Foundation::UserDefaults> defaults);

    Reactive::ObservableObjectPublisher objectWillChange;
    /// None or true: the card may show; false: dismissed.
    Reactive::Published<std::optional<bool>> showConnect{objectWillChange, std::nullopt};

    /// Whether the wide card shows while Strava's link is `isConnected`.
    [[nodiscard]] bool isShown(bool isConnected) const;
    /// The card's "don't show again" link: stores false and hides the card at once.
    void dontShowAgain();

private:
    std::shared_ptr<Foundation::UserDefaults> m_defaults;
};

} // namespace VexloConnections
