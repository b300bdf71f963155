/*
 * Carries an upload reply with one optional address to and from JSON. Decoding starts from an
 * empty response, fills the address through a KeyedReader and lets finish produce the result, so
 * callers must check that the address is there before using it.
 */
#include "VexloDezedozApi/ResponseActivityUploadedDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::expected<ResponseActivityUploadedDTO, DecodingError> ResponseActivityUploadedDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    ResponseActivityUploadedDTO response;
    response.uploadedFile = detail::optionalValue<Foundation::Url>(keys, "uploadedFile");
    return keys.finish(std::move(response));
}

void ResponseActivityUploadedDTO::encode(KeyedWriter& writer) const
{
    writer.write("uploadedFile", uploadedFile);
}

} // namespace VexloDezedozApi
