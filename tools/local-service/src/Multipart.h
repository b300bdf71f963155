#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

struct MultipartPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

/// The boundary parameter of a multipart Content-Type value. Parameters after it (";charset=UTF-8",
/// with or without a blank) and quotes around it are allowed.
std::expected<std::string, std::string> multipartBoundary(std::string_view contentType);

/// Splits a multipart/form-data body into its parts; a message for a body that does not follow
/// the boundary's framing.
std::expected<std::vector<MultipartPart>, std::string> parseMultipart(std::string_view contentType,
                                                                      std::string_view body);

} // namespace LocalService
