#pragma once

#include <memory>

#include "IProtocol.h"

namespace VXCommDeviceFramework::test {

/// A stack that the test owns and keeps alive for the whole test, handed to code that shares
/// stacks: the pointer owns nothing.
inline std::shared_ptr<IProtocol> borrowed(IProtocol& stack)
{
    return std::shared_ptr<IProtocol>(std::shared_ptr<void>{}, &stack);
}

} // namespace VXCommDeviceFramework::test
