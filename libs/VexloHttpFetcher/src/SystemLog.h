#pragma once

#include <string_view>

namespace VexloHttpFetcher::detail {

/// Diagnostic entries of the client, sent to the system log (syslog). Debug entries are written
/// only when the environment variable VEXLO_HTTP_DEBUG is set, so requests do not flood it.
void systemLogDebug(std::string_view text);
void systemLogError(std::string_view text);

} // namespace VexloHttpFetcher::detail
