/*
 * Holds the plain values that the linking code passes around: the networks' wire names with their
 * conversion both ways, the user with a normalised id, and printable names for error types. The
 * two network functions share one table and convert between an enumerator and its index.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "RouteShareLib/ThirdPartiesNetworksUser.h"
#include "RouteShareLib/ThridPartiesNetworksManagerError.h"

namespace RouteShareLib {

namespace {
// The order must follow the enumerators' order, since both functions cast between value and index.
constexpr std::array<std::string_view, 3> kNetworks{"STRAVA", "GARMIN", "TRAININGPEAKS"};
} // namespace

std::string_view rawValue(ThirdPartiesAvalilableNetworks network) noexcept
{
    // A value outside the table makes at() throw, which ends the program because the function is
    // noexcept.
    return kNetworks.at(static_cast<std::size_t>(network));
}

std::optional<ThirdPartiesAvalilableNetworks> networkFromRawValue(std::string_view text) noexcept
{
    // The match is exact: "GARMIN" gives index 1, "garmin" gives nothing.
    for (std::size_t i = 0; i < kNetworks.size(); ++i) {
        if (kNetworks[i] == text) {
            return static_cast<ThirdPartiesAvalilableNetworks>(i);
        }
    }
    return std::nullopt;
}

ThirdPartiesNetworksUser::ThirdPartiesNetworksUser(std::string token, const std::string& userUuid)
    : token(std::move(token)), userUuid(userUuid)
{
    // Taking unsigned char matters: std::tolower is undefined for negative char values other than
    // EOF.
    std::ranges::transform(this->userUuid, this->userUuid.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

const char* toString(ThirdPartiesNetworksManagerErrorType type) noexcept
{
    switch (type) {
    case ThirdPartiesNetworksManagerErrorType::unknown:
        return "unknown";
    case ThirdPartiesNetworksManagerErrorType::noDataReceived:
        return "noDataReceived";
    case ThirdPartiesNetworksManagerErrorType::vexloApiError:
        return "vexloApiError";
    case ThirdPartiesNetworksManagerErrorType::jsonParseError:
        return "jsonParseError";
    case ThirdPartiesNetworksManagerErrorType::authentcationApiError:
        return "authentcationApiError";
    case ThirdPartiesNetworksManagerErrorType::notValidUrl:
        return "notValidUrl";
    case ThirdPartiesNetworksManagerErrorType::malformedRedirectUrl:
        return "malformedRedirectUrl";
    case ThirdPartiesNetworksManagerErrorType::invalidState:
        return "invalidState";
    }
    // Reached for a value that is no enumerator.
    return "unknown";
}

} // namespace RouteShareLib
