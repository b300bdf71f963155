// The picture check over any downloaded body: every length, every prefix of every signature, must
// give an answer without reading past the body.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Domain/DownloadImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A heap copy of exactly the input's length (no small-string buffer), so the sanitizer sees any
    // read past its end.
    const std::vector<char> body(data, data + size);
    (void)VexloDomain::DownloadImage::isPicture(std::string_view(body.data(), body.size()));
    return 0;
}
