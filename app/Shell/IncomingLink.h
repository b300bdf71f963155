#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "Foundation/Url.h"

namespace VexloShell {

/// Checks a program link that comes from outside the program (the command line of a second
/// launch, the desktop's scheme handler) before the deep linker sees it. Accepted: at most
/// `maximumLength` bytes, the scheme "vexlofitness", a host that names a destination exactly
/// (any case), and at most one "id" item, a UUID, which the class and activity details need.
/// Anything else is ignored with a log line saying why.
/// Thread contract: pure; any thread.
class IncomingLink {
public:
    static constexpr std::size_t maximumLength = 2048;

    /// The link to hand to Deeplinker::handle, or none.
    [[nodiscard]] static std::optional<Foundation::Url> accept(std::string_view text);
};

} // namespace VexloShell
