#pragma once

#include "Components/ClassStartGate.h"

namespace VexloCatalogue {

/// The start gate is shared with the other screens that start a class; it lives with the UI
/// components.
using ClassStartGate = VexloComponents::ClassStartGate;

} // namespace VexloCatalogue
