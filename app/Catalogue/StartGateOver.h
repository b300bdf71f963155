/*
 * Gives the UI components' gate template a name in the catalogue's namespace.
 */
#pragma once

#include "Components/StartGateOver.h"

namespace VexloCatalogue {

template <class Gate>
using StartGateOver = VexloComponents::StartGateOver<Gate>;

} // namespace VexloCatalogue
