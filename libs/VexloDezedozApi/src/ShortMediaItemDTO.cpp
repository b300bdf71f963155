/*
 * Carries the short form of a class between JSON and a struct in which classType alone is
 * optional. Decoding reads the members into locals, asks the reader once whether all went well,
 * and then moves them into the result. One unreadable required member makes the whole item fail.
 */
#include "VexloDezedozApi/ShortMediaItemDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::expected<ShortMediaItemDTO, DecodingError> ShortMediaItemDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    auto uuid = keys.value<Foundation::Uuid>("uuid");
    auto title = keys.value<std::string>("title");
    auto bigThumbnailUrl = keys.value<Foundation::Url>("bigThumbnailUrl");
    auto classType = detail::optionalValue<std::string>(keys, "classType");
    const auto duration = keys.value<std::int32_t>("duration");
    const auto enabled = keys.value<bool>("enabled");
    const auto indexOrder = keys.value<std::int64_t>("indexOrder");
    // A nested object, decoded as an InstructorDTO of its own; its failure also fails this item.
    auto instructor = keys.value<InstructorDTO>("instructor");
    auto jsonUrl = keys.value<Foundation::Url>("jsonUrl");
    auto language = keys.value<std::string>("language");
    // Eight bits hold at most 127, so a level of 300 does not fit.
    const auto level = keys.value<std::int8_t>("level");
    auto polyline = keys.value<std::string>("polyline");
    auto smallThumbnailUrl = keys.value<Foundation::Url>("smallThumbnailUrl");
    // Has to come before the dereferences below, which rely on the twelve required values being
    // present.
    if (!keys.ok()) {
        return std::unexpected(*keys.error());
    }
    // The initialisers follow the struct's declaration order, as the language demands.
    return ShortMediaItemDTO{
        .uuid = *uuid,
        .title = std::move(*title),
        .bigThumbnailUrl = std::move(*bigThumbnailUrl),
        .classType = std::move(classType),
        .duration = *duration,
        .enabled = *enabled,
        .indexOrder = *indexOrder,
        .instructor = std::move(*instructor),
        .jsonUrl = std::move(*jsonUrl),
        .language = std::move(*language),
        .level = *level,
        .polyline = std::move(*polyline),
        .smallThumbnailUrl = std::move(*smallThumbnailUrl),
    };
}

// Mirrors decode key by key; classType is the only member written through writeIfPresent.
void ShortMediaItemDTO::encode(KeyedWriter& writer) const
{
    writer.write("uuid", uuid);
    writer.write("title", title);
    writer.write("bigThumbnailUrl", bigThumbnailUrl);
    writer.writeIfPresent("classType", classType);
    writer.write("duration", duration);
    writer.write("enabled", enabled);
    writer.write("indexOrder", indexOrder);
    writer.write("instructor", instructor);
    writer.write("jsonUrl", jsonUrl);
    writer.write("language", language);
    writer.write("level", level);
    writer.write("polyline", polyline);
    writer.write("smallThumbnailUrl", smallThumbnailUrl);
}

} // namespace VexloDezedozApi
