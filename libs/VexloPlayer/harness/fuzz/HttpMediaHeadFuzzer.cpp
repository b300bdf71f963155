// Feeds outside bytes, line by line, to the reader of the answer heads the player's own http
// source gets from a media server: whatever it reads, a range it keeps lies within the resource.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "qt/HttpMediaHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A heap copy of exactly the input's length, so the sanitizer sees any read past its end.
    const std::vector<char> bytes(data, data + size);
    std::string_view rest(bytes.data(), bytes.size());
    VexloPlayer::detail::HttpMediaHead head;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        (void)VexloPlayer::detail::HttpMediaHead::ends(line);
        head.read(line);
        if (head.start && head.total && *head.start >= *head.total) {
            std::abort();
        }
    }
    return 0;
}
