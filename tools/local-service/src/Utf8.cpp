/*
 * Checks and cuts UTF-8 text byte by byte, without converting it or allocating memory.
 */
#include "Utf8.h"

#include <cstdint>

namespace LocalService {

bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t codePoint = 0;
        if ((c & 0xE0) == 0xC0)
            extra = 1, codePoint = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, codePoint = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, codePoint = c & 0x07;
        else
            return false;
        // The last continuation byte would sit at i + extra, so a sequence cut off by the end of
        // the text fails before it is read.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by extra, the smallest code point that needs that many continuation bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the sequence that the cut would split.
    std::size_t back = 0;
    // text[cut] is the first byte left out. For 61 C3 A9 and a limit of 2 it is A9, a continuation
    // byte, so cut drops to 1 and only 61 stays.
    while (cut > 0 && back < 4 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut, ++back;
    return text.substr(0, cut);
}

} // namespace LocalService
