/*
 * Converts a media item between JSON and its fields. Decoding reads the members one after another
 * through a single KeyedReader, which remembers a failure, and builds the item only once all reads
 * are known to have worked. Identity, main URLs, level and instructor are required, while the rest
 * have defaults or may be absent. Encoding writes floats in their shortest decimal form.
 */
#include "VexloDezedozApi/MediaItemDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

namespace {

// Any failure to read the large thumbnail just leaves it out.
std::optional<Foundation::Url> lenientUrl(const KeyedReader& keys, std::string_view key)
{
    // Reads through a separate reader for the member, so a malformed URL does not mark keys as
    // failed and the rest of the item can still be decoded.
    const auto member = keys.memberReader(key);
    if (!member) {
        return std::nullopt;
    }
    auto url = member->decode<std::optional<Foundation::Url>>();
    return url ? std::move(*url) : std::nullopt;
}

// Changes the type so that the ShortestFloat encoding is chosen, while an absent value stays
// absent.
std::optional<detail::ShortestFloat> shortest(const std::optional<float>& value)
{
    return value ? std::optional(detail::ShortestFloat{*value}) : std::nullopt;
}

} // namespace

std::expected<MediaItemDTO, DecodingError> MediaItemDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    auto uuid = keys.value<Foundation::Uuid>("uuid");
    auto smallThumbnailUrl = keys.value<Foundation::Url>("smallThumbnailUrl");
    // The lenient read is skipped after an earlier failure, since the item will be refused anyway.
    auto bigThumbnailUrl = keys.ok() ? lenientUrl(keys, "bigThumbnailUrl") : std::nullopt;
    const auto duration = detail::valueOr<std::int32_t>(keys, "duration", 0);
    auto title = detail::valueOr<std::string>(keys, "title", "");
    auto jsonUrl = keys.value<Foundation::Url>("jsonUrl");
    // Has no default: an item without a level is refused, whereas one without a duration gets 0.
    const auto level = keys.value<std::int8_t>("level");
    auto language = detail::valueOr<std::string>(keys, "language", "ES");
    auto polyLine = detail::valueOr<std::string>(keys, "polyline", "");
    const auto indexOrder = detail::valueOr<std::int64_t>(keys, "indexOrder", 0);
    auto instructor = keys.value<InstructorDTO>("instructor");
    auto videoUrl = keys.value<Foundation::Url>("videoUrl");
    const auto intensityFactor = detail::valueOr<float>(keys, "intensityFactor", 0);
    const auto lastDateDone = detail::optionalValue<std::int64_t>(keys, "lastDateDone");
    const auto tss = detail::valueOr<float>(keys, "tss", 0);
    auto description = detail::optionalValue<std::string>(keys, "description");
    const auto rate = detail::optionalValue<float>(keys, "rate");
    const auto rateCount = detail::optionalValue<std::int64_t>(keys, "rateCount");
    // The default is -1, so a missing training type stays distinct from type 0.
    const auto trainingType = detail::valueOr<std::int8_t>(keys, "trainingType", -1);
    auto blocks = detail::valueOr<std::vector<InfoBlockDTO>>(keys, "blocks", {});
    auto classType = detail::valueOr<std::string>(keys, "classType", "NORMAL");
    // The creation date is written under "creationDate"; older documents call it "dateClass".
    auto creationDate = detail::optionalValue<std::int64_t>(keys, "creationDate");
    // A null counts as missing too: {"creationDate":null,"dateClass":1700} gives 1700. When both
    // hold a number, "creationDate" wins.
    if (!creationDate) {
        creationDate = detail::optionalValue<std::int64_t>(keys, "dateClass");
    }
    // Every required value is dereferenced below, so this test must stay after the last read and
    // before the construction.
    if (!keys.ok()) {
        return std::unexpected(*keys.error());
    }
    return MediaItemDTO{
        .classType = std::move(classType),
        .uuid = *uuid,
        .smallThumbnailUrl = std::move(*smallThumbnailUrl),
        .bigThumbnailUrl = std::move(bigThumbnailUrl),
        .creationDate = creationDate,
        .duration = duration,
        .title = std::move(title),
        .jsonUrl = std::move(*jsonUrl),
        .trainingType = trainingType,
        .level = *level,
        .polyLine = std::move(polyLine),
        .language = std::move(language),
        .indexOrder = indexOrder,
        .instructor = std::move(*instructor),
        .description = std::move(description),
        .rate = rate,
        .rateCount = rateCount,
        .lastDateDone = lastDateDone,
        .tss = tss,
        .intensityFactor = intensityFactor,
        .videoUrl = std::move(*videoUrl),
        .blocks = std::move(blocks),
    };
}

// Uses the key names that decode reads. A date that came from "dateClass" is written as
// "creationDate", so such a document changes key when saved again.
void MediaItemDTO::encode(KeyedWriter& writer) const
{
    writer.write("uuid", uuid);
    writer.write("smallThumbnailUrl", smallThumbnailUrl);
    writer.write("bigThumbnailUrl", bigThumbnailUrl);
    writer.write("creationDate", creationDate);
    writer.write("duration", duration);
    writer.write("title", title);
    writer.write("jsonUrl", jsonUrl);
    writer.write("level", level);
    writer.write("language", language);
    // The key is all lower case, unlike the field name; decode looks for the same spelling.
    writer.write("polyline", polyLine);
    writer.write("indexOrder", indexOrder);
    writer.write("instructor", instructor);
    writer.write("videoUrl", videoUrl);
    // Widening the float directly would write 0.85 as 0.8500000238418579; the wrapper writes 0.85.
    // The same holds for tss and rate.
    writer.write("intensityFactor", detail::ShortestFloat{intensityFactor});
    writer.write("lastDateDone", lastDateDone);
    writer.write("tss", detail::ShortestFloat{tss});
    writer.write("description", description);
    writer.write("rate", shortest(rate));
    writer.write("rateCount", rateCount);
    writer.write("trainingType", trainingType);
    writer.write("blocks", blocks);
    writer.writeIfPresent("classType", classType);
}

} // namespace VexloDezedozApi
