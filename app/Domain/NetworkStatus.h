#pragma once

#include <optional>
#include <string_view>

namespace VexloDomain {

/// The machine's connectivity as the no-connection overlay words it.
enum class NetworkStatus { connected, disconnected, cellularDenied, wifiDenied, localNetworkDenied };

/// The case's name.
std::string_view rawValue(NetworkStatus status) noexcept;
/// The case named `raw`; none for any other text.
std::optional<NetworkStatus> networkStatus(std::string_view raw) noexcept;

} // namespace VexloDomain
