#pragma once

namespace VexloDomain {

/// The generic alert of the services: no network, no location, anything else. It lives here,
/// below the UI components, because the domain's services hold it; its texts and buttons are
/// the components' (`Components/BasicAlertError.h`). The raw values are 0, 1 and 4: bridged to
/// an error object, the raw value is its code. Thread contract: a value.
enum class BasicAlertError : int { genericError = 0, noReachability = 1, noLocation = 4 };

} // namespace VexloDomain
