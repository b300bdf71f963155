#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// What the head of one answer to a media transfer says about its body, read line by line as the
/// lines arrive (the player's own http source reads its answers so): a status line starts a new
/// answer (a redirect's head is forgotten), "Content-Length" gives the body's length and
/// "Content-Range: bytes <first>-<last>/<total>" where the body starts in the resource and the
/// resource's length. Names compare without regard to case; a value that is no plain decimal
/// number, or a range whose last byte comes before its first or beyond the resource, is left out.
/// A plain value; any thread.
struct VEXLOPLAYER_EXPORT HttpMediaHead {
    std::optional<std::uint64_t> start;
    std::optional<std::uint64_t> length;
    std::optional<std::uint64_t> total;

    /// Reads one line of the head, its line end included or not.
    void read(std::string_view line);
    /// Whether `line` ends a head: an empty line.
    [[nodiscard]] static bool ends(std::string_view line);
};

} // namespace VexloPlayer::detail
