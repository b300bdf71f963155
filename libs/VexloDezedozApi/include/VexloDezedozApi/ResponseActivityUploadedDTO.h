#pragma once

#include <expected>
#include <optional>

#include "Foundation/Url.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// The answer to an activity upload: the address of the stored document ("uploadedFile";
/// missing or null: none). Encoding writes the key always, null when absent. A reply without a
/// file address is not a successful upload; the caller treats it as a failure. A plain value.
struct VEXLODEZEDOZAPI_EXPORT ResponseActivityUploadedDTO {
    std::optional<Foundation::Url> uploadedFile;

    static std::expected<ResponseActivityUploadedDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const ResponseActivityUploadedDTO&, const ResponseActivityUploadedDTO&) = default;
};

} // namespace VexloDezedozApi
