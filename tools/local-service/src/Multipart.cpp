/*
 * Takes a multipart/form-data body apart in memory. parseMultipart gets the boundary from
 * multipartBoundary, then walks the body from one boundary line to the next, copying each part's
 * name, filename, content type and bytes into a MultipartPart. The first framing error ends the
 * walk with a message, and the parts read so far are dropped. Header names and parameter names
 * match in any letter case, while the boundary itself must match byte for byte.
 */
#include "Multipart.h"

#include <algorithm>
#include <cctype>

#include "TextHelpers.h"

namespace LocalService {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first, as std::equal reads prefix.size() characters of text. The
    // casts are needed because std::tolower is undefined for negative char values.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

/// The value of name="..." (or name=...) in a Content-Disposition value.
std::string dispositionParameter(std::string_view header, std::string_view name)
{
    std::size_t pos = 0;
    while (pos < header.size()) {
        const auto semicolon = header.find(';', pos);
        const auto item =
            trimmed(header.substr(pos, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - pos));
        // The '=' must follow the name directly, so a longer parameter that merely begins with the
        // name is passed over. The first match wins.
        if (startsWithNoCase(item, name) && item.size() > name.size() && item[name.size()] == '=') {
            auto value = item.substr(name.size() + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        if (semicolon == std::string_view::npos)
            break;
        pos = semicolon + 1;
    }
    // A missing parameter gives the same empty string as name="".
    return {};
}

} // namespace

std::expected<std::string, std::string> multipartBoundary(std::string_view contentType)
{
    if (!startsWithNoCase(trimmed(contentType), "multipart/form-data"))
        return std::unexpected(std::string("the body must be multipart/form-data"));
    std::size_t pos = 0;
    while (pos < contentType.size()) {
        const auto semicolon = contentType.find(';', pos);
        const auto item = trimmed(
            contentType.substr(pos, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - pos));
        // The media type itself is the first item and fails this test, so the loop moves on to the
        // parameters.
        if (startsWithNoCase(item, "boundary=")) {
            auto value = item.substr(9);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // Only 1 to 70 characters are accepted; leaving the loop here ends in the same error
            // as having no boundary at all.
            if (value.empty() || value.size() > 70)
                break;
            return std::string(value);
        }
        if (semicolon == std::string_view::npos)
            break;
        pos = semicolon + 1;
    }
    return std::unexpected(std::string("the multipart Content-Type has no usable boundary"));
}

std::expected<std::vector<MultipartPart>, std::string> parseMultipart(std::string_view contentType,
                                                                      std::string_view body)
{
    const auto boundary = multipartBoundary(contentType);
    if (!boundary)
        return std::unexpected(boundary.error());
    const std::string delimiter = "--" + *boundary;
    // The CRLF before a boundary belongs to the delimiter, not to the content. With boundary X, a
    // part whose content is "hi" is followed by "\r\n--X", and exactly "hi" is kept.
    const std::string partDelimiter = "\r\n" + delimiter;
    if (!body.starts_with(delimiter))
        return std::unexpected(std::string("the body does not start with its boundary"));
    std::size_t pos = delimiter.size();
    std::vector<MultipartPart> parts;
    while (true) {
        // pos always lies just behind a matched delimiter, so it is at most body.size() and substr
        // cannot throw. Whatever follows the closing "--" is ignored, and a body of just "--X--"
        // yields an empty list, not an error.
        if (body.substr(pos).starts_with("--"))
            return parts; // closing delimiter
        if (!body.substr(pos).starts_with("\r\n"))
            return std::unexpected(std::string("a boundary line is not ended by CRLF"));
        pos += 2;
        const auto headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos)
            return std::unexpected(std::string("a part has no end of headers"));
        MultipartPart part;
        std::size_t line = pos;
        while (line < headersEnd) {
            // The last header line ends at headersEnd, where the blank line's CRLFCRLF starts;
            // line then becomes headersEnd + 2 and the loop stops.
            const auto lineEnd = std::min(body.find("\r\n", line), headersEnd);
            const auto header = body.substr(line, lineEnd - line);
            const auto colon = header.find(':');
            // A line without a colon is skipped and does not fail the part.
            if (colon != std::string_view::npos) {
                const auto name = trimmed(header.substr(0, colon));
                const auto value = trimmed(header.substr(colon + 1));
                // The prefix test together with the exact length (19 here, 12 below) amounts to a
                // comparison for equality in any letter case.
                if (startsWithNoCase(name, "content-disposition") && name.size() == 19) {
                    part.name = dispositionParameter(value, "name");
                    part.filename = dispositionParameter(value, "filename");
                } else if (startsWithNoCase(name, "content-type") && name.size() == 12) {
                    part.contentType = std::string(value);
                }
            }
            line = lineEnd + 2;
        }
        const auto contentStart = headersEnd + 4;
        // An empty content is found too, as the delimiter may begin right at contentStart.
        const auto contentEnd = body.find(partDelimiter, contentStart);
        if (contentEnd == std::string_view::npos)
            return std::unexpected(std::string("a part is not closed by its boundary"));
        part.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        parts.push_back(std::move(part));
        pos = contentEnd + partDelimiter.size();
    }
}

} // namespace LocalService
