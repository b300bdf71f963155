/*
 * Decodes the version endpoint's JSON record, failing as a whole when a member can't be read.
 */
#include "Settings/VersionModel.h"

namespace VexloSettings {

std::expected<VersionModel, VexloHttpFetcher::DecodingError>
VersionModel::decode(const VexloHttpFetcher::JsonReader& reader)
{
    VexloHttpFetcher::KeyedReader members(reader);
    auto type = members.value<std::optional<std::string>>("type");
    auto version = members.value<std::string>("version");
    auto url = members.value<std::optional<std::string>>("url");
    // A missing "type" or "url" passes this check as an empty optional; a missing "version" does
    // not.
    if (!members.ok()) {
        return std::unexpected(*members.error());
    }
    return VersionModel{std::move(*type), std::move(*version), std::move(*url)};
}

} // namespace VexloSettings
