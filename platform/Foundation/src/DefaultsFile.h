#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "Foundation/DefaultsValue.h"
#include "Foundation/Error.h"

namespace Foundation::detail {

/// The JSON text of a suite. Kinds that JSON cannot tell apart are tagged: bytes as
/// {"$data": base64}, doubles that are not finite as {"$double": "nan" | "inf" | "-inf"}, and a
/// dictionary whose only key is one of those tags as {"$dictionary": {...}}.
std::string encodeDefaults(const DefaultsValue::Dictionary& values);
/// `ErrorCode::corruptData` with the reason when the text is not such a document.
std::expected<DefaultsValue::Dictionary, Error> decodeDefaults(const std::string& text);

/// An exclusive advisory lock on a lock file beside the suite's file, held while it lives.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_descriptor = -1;
};

} // namespace Foundation::detail
