#pragma once

namespace VexloDezedozApi {

/// Failures of the activity provider before anything is sent: `badURL` when a URL yields no
/// components; `accessTokenNotValid` is declared for callers and raised by nothing here.
enum class ActivityRepositoryError { badURL, accessTokenNotValid };

} // namespace VexloDezedozApi
