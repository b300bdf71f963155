/*
 * Makes sure the kit's fonts are registered and returns their family name.
 */
#include "VexloDezedozUI/KitFonts.h"

#include "QtConversions.h"

namespace VexloDezedozUI {

QString registerKitFonts()
{
    return detail::ensureFontsRegistered();
}

} // namespace VexloDezedozUI
