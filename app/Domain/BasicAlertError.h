#pragma once

namespace VexloDomain {

/// The generic alert of the services: no network, no location, anything else. It lives here,
/// below the UI components, because the domain's services hold it. Thread contract: a value.
enum class BasicAlertError { genericError, noReachability, noLocation };

} // namespace VexloDomain
