#pragma once

#include "Foundation/Uuid.h"

namespace VexloContainer {

/// The store's identifiers are the platform's UUIDs: kept as their 16 bytes, shown and exchanged
/// as the upper-case hyphenated text ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
/// Thread contract: a value type; any thread.
using Uuid = Foundation::Uuid;

} // namespace VexloContainer
