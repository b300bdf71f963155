/*
 * Maps a state's kind to a box colour and a text colour through two independent switches, so a new
 * kind needs a case in both. A kind without a case ends at the white fallback of each method,
 * which would put white text on a white box.
 */
#include "VexloDezedozUI/SemaphoreState.h"

namespace VexloDezedozUI {

ColorRef SemaphoreState::color() const
{
    switch (kind) {
    case Kind::success:
        return ColorRef::asset(Palette::success);
    case Kind::scanning:
    case Kind::primary:
        return ColorRef::asset(Palette::primary);
    case Kind::warning:
        return ColorRef::asset(Palette::zone4);
    case Kind::error:
        return ColorRef::asset(Palette::error);
    case Kind::secondary:
        return ColorRef::asset(Palette::secondary);
    case Kind::terciary:
        return ColorRef::white();
    }
    return ColorRef::white();
}

ColorRef SemaphoreState::textColor() const
{
    switch (kind) {
    case Kind::success:
    case Kind::error:
    case Kind::secondary:
        return ColorRef::white();
    case Kind::scanning:
    case Kind::warning:
    case Kind::primary:
    case Kind::terciary:
        return ColorRef::asset(Palette::secondary);
    }
    return ColorRef::white();
}

} // namespace VexloDezedozUI
