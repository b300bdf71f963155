#include "GenericPaddings.h"

namespace VexloComponents {

using VexloDezedozUI::UserInterfaceIdiom;

double GenericPaddings::byIdiom(UserInterfaceIdiom idiom)
{
    switch (idiom) {
    case UserInterfaceIdiom::tv:
    case UserInterfaceIdiom::pad:
        return 24;
    case UserInterfaceIdiom::watch:
    case UserInterfaceIdiom::carPlay:
        return 0;
    case UserInterfaceIdiom::phone:
    case UserInterfaceIdiom::mac:
        break;
    }
    return 16;
}

double GenericPaddings::large(UserInterfaceIdiom idiom)
{
    return idiom == UserInterfaceIdiom::watch ? 16 : 32;
}

} // namespace VexloComponents
