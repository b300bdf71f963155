#pragma once

namespace VexloDezedozApi {

/// The given URL text or URL components cannot address a document (no URL, or no scheme or
/// host). Nothing is sent when an operation fails with it. A plain value; any thread.
enum class ErrorApiDezedoz { errorUrlActivityBadFormat };

} // namespace VexloDezedozApi
