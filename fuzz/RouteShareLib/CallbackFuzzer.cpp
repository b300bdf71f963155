// The external network's callback address over arbitrary text: query reading and the state,
// code and error checks must give an answer, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RouteShareLib/GetStatusResponse.h"
#include "RouteShareLib/ThirdPartiesNetworksManager.h"
#include "RouteShareLib/ThridPartiesNetworksResponseError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)RouteShareLib::AuthorizationCallback::read(text, "state-1");
    (void)RouteShareLib::ThirdPartiesNetworksManager::queryItemValue(text, "code");
    // The same bytes as an answer body of the training service.
    (void)RouteShareLib::GetStatusResponse::read(text);
    (void)RouteShareLib::ThridPartiesNetworksResponseError::read(text);
    return 0;
}
