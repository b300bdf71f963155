/*
 * Turns the JSON index of the legal documents into plain values, with LegalModel::decode reading
 * two lists whose entries go through File::decode.
 */
#include "Settings/LegalModel.h"

#include <utility>

namespace VexloSettings {

std::expected<LegalModel::File, VexloHttpFetcher::DecodingError>
LegalModel::File::decode(const VexloHttpFetcher::JsonReader& reader)
{
    VexloHttpFetcher::KeyedReader members(reader);
    auto languageCode = members.value<std::string>("languageCode");
    auto markdown = members.value<std::string>("markdown");
    // Both keys are read before the one check, and the values may be dereferenced only after it
    // has passed.
    if (!members.ok()) {
        return std::unexpected(*members.error());
    }
    return File{std::move(*languageCode), std::move(*markdown)};
}

std::expected<LegalModel, VexloHttpFetcher::DecodingError>
LegalModel::decode(const VexloHttpFetcher::JsonReader& reader)
{
    VexloHttpFetcher::KeyedReader members(reader);
    auto privacy = members.value<std::vector<File>>("privacy");
    auto generalConditions = members.value<std::vector<File>>("generalConditions");
    // An entry that File::decode rejects fails its list, so no partly filled index is returned.
    if (!members.ok()) {
        return std::unexpected(*members.error());
    }
    return LegalModel{std::move(*privacy), std::move(*generalConditions)};
}

} // namespace VexloSettings
