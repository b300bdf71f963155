#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Url.h"
#include "Foundation/UrlComponents.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloContainers {

/// The destinations a program link can name, in matching order.
enum class Host { dashboard, listOfClass, classDetails, activityDetails, login };

/// The text that stands for `host` in a link ("listofclass", ...).
[[nodiscard]] std::string_view urlHost(Host host) noexcept;
/// Every host, in the order links are matched against them.
inline constexpr std::array<Host, 5> allHosts{Host::dashboard, Host::listOfClass, Host::classDetails,
                                              Host::activityDetails, Host::login};

/// Turns a program link ("vexlofitness://classdetails?id=...") into a destination and publishes
/// it as `link`, for the shell to follow.
/// Thread contract: the main thread; `link` publishes on the assigning thread.
class Deeplinker {
public:
    /// A destination: where, and the identifier the link carried.
    struct Deeplink {
        std::optional<std::string> id;
        Host host = Host::dashboard;

        [[nodiscard]] bool isLogin() const noexcept { return host == Host::login; }
        friend bool operator==(const Deeplink&, const Deeplink&) = default;
    };

    /// The program's link scheme.
    static constexpr std::string_view scheme = "vexlofitness";

    Deeplinker() = default;
    Deeplinker(const Deeplinker&) = delete;
    Deeplinker& operator=(const Deeplinker&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The current destination; none at first. Every assignment publishes, equal values too.
    Reactive::Published<std::optional<Deeplink>> link{objectWillChange, std::nullopt};

    /// A link of another scheme (exact, case-sensitive) changes nothing; one of this scheme
    /// publishes what parse() makes of it, none included.
    void handle(const Foundation::Url& url);

    /// The host is matched lower-cased by containment: the first destination whose text contains
    /// it ("class" is listOfClass). The id is the first query item named "id" in any case.
    [[nodiscard]] static std::optional<Deeplink> parse(const Foundation::UrlComponents& components);
};

} // namespace VexloContainers
