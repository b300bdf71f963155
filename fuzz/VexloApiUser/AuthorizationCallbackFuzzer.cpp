// The identity server's callback address over arbitrary text: parsing and the state, code and
// error checks must accept or refuse cleanly, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VexloApiUser/AuthorizationRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const VexloApiUser::AuthorizationRequest request{
        Foundation::Url::parse("https://id.vexlo.test/auth").value(), "state-1", "verifier",
        "com.vexlo.vexlodezedoz://oauth2Callback"};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto url = Foundation::Url::parse(text)) {
        (void)request.code(*url);
    }
    return 0;
}
