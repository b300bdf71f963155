#pragma once

namespace VexloPlayer {

/// Offered to callers as a namespace-like record; it holds nothing.
struct ErrorConstants {};

} // namespace VexloPlayer
