#pragma once

#include <string>
#include <utility>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// Why a foundation call failed.
enum class ErrorCode {
    invalidArgument, ///< the caller passed something the call cannot take (bad suite name, bad pattern)
    invalidUrl,      ///< text that is not a URL, or components that form none
    invalidUuid,     ///< text that is not a hyphenated UUID
    io,              ///< the file system refused a read, write or rename
    corruptData,     ///< a stored file could not be decoded
    icu,             ///< ICU reported a failure (its reason is in the message)
};

/// A failure with its reason, as the library's fallible calls return it.
struct FOUNDATION_EXPORT Error {
    ErrorCode code;
    std::string message;

    Error(ErrorCode errorCode, std::string text) : code(errorCode), message(std::move(text)) {}
};

} // namespace Foundation
