/*
 * Maps an Error::Code to the spelling of its enumerator as a string literal, so the caller gets a
 * pointer that stays valid for the whole run and has nothing to free.
 */
#include "VexloContainer/Error.h"

namespace VexloContainer {

const char* toString(Error::Code code) noexcept
{
    using Code = Error::Code;
    // There is no default label, so a compiler that checks enum switches can warn when a new code
    // has no text here.
    switch (code) {
    case Code::cannotCreateStack:
        return "cannotCreateStack";
    case Code::cannotLoadPersistentStore:
        return "cannotLoadPersistentStore";
    case Code::objectContextNull:
        return "objectContextNull";
    case Code::notPrepared:
        return "notPrepared";
    case Code::corrupt:
        return "corrupt";
    case Code::schemaTooNew:
        return "schemaTooNew";
    case Code::busy:
        return "busy";
    case Code::constraint:
        return "constraint";
    case Code::readOnly:
        return "readOnly";
    case Code::full:
        return "full";
    case Code::io:
        return "io";
    case Code::invalidRequest:
        return "invalidRequest";
    case Code::taskFailed:
        return "taskFailed";
    case Code::failed:
        return "failed";
    }
    // Reached when the value matches no case, for example a number cast to Code; it then reads
    // like Code::failed.
    return "failed";
}

} // namespace VexloContainer
