// URL text comes from servers (activity and picture addresses) and from deep links: parsing,
// splitting, appending and re-forming must never crash and must keep their invariants.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Foundation/Url.h"
#include "Foundation/UrlComponents.h"
#include "Foundation/UrlEncoding.h"

namespace {

void check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the URL, the rest a path component to append.
    const std::size_t newline = input.find('\n');
    const std::string_view text = input.substr(0, newline);
    const std::string_view component =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    // Encoding one segment always decodes back to itself when the input is UTF-8.
    const std::string segment = Foundation::UrlEncoding::encodePathSegment(component);
    check(segment.find('/') == std::string::npos && segment.find('?') == std::string::npos);
    if (const auto decoded = Foundation::UrlEncoding::percentDecode(segment)) {
        check(*decoded == component);
    }

    const auto url = Foundation::Url::parse(text);
    if (!url) {
        return 0;
    }
    // What the parser writes, it reads back unchanged.
    const auto again = Foundation::Url::parse(url->absoluteString());
    check(again.has_value() && again->absoluteString() == url->absoluteString());

    (void)url->scheme();
    (void)url->host();
    (void)url->port();
    (void)url->path();
    (void)url->query();
    (void)url->fragment();
    (void)url->queryItems();

    const Foundation::Url appended = url->appendingPathSegment(component);
    check(appended.query() == url->query());
    (void)url->appendingPathComponent(component);
    (void)url->resolve(component);

    const Foundation::UrlComponents components(*url);
    if (const auto formed = components.url()) {
        check(Foundation::UrlComponents(*formed).queryItems == components.queryItems);
    }
    return 0;
}
