/*
 * Builds the transfer record of a stored class in stages: addresses and numbers are converted
 * first, then the blocks, and the record is assembled only when all of that has succeeded. The
 * first failure found ends the call with its MappingError, so no partly filled record comes out.
 * The class type is the exception, because an unknown one falls back to normal.
 */
#include "Domain/MediaItemExport.h"

#include <algorithm>
#include <string>

#include "Domain/InfoBlockMapping.h"
#include "Domain/RecordConversion.h"
#include "VexloContainer/ClassType.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"

namespace VexloDomain {

namespace {

// The range test must come before the cast. With a 32-bit int, a stored 4294967297 would otherwise
// wrap to 1 and could pass for a real type.
std::string classTypeText(std::int64_t stored)
{
    const auto type =
        std::in_range<int>(stored) ? VexloContainer::classTypeFromRawValue(static_cast<int>(stored)) : std::nullopt;
    return VexloContainer::description(type.value_or(VexloContainer::ClassType::normal));
}

} // namespace

std::expected<std::optional<VexloDezedozApi::MediaItemDTO>, MappingError>
makeMediaItemDTO(const VexloContainer::MediaItem& item, const VexloContainer::Instructor& instructor)
{
    using RecordConversion::narrowed;
    using RecordConversion::toUrl;
    // This test comes before the conversions, so a class without a video gives none even when its
    // other values could not be converted.
    const auto videoText = item.videoUrl();
    if (!videoText) {
        return std::nullopt;
    }
    auto instructorRecord = RecordConversion::toInstructorDTO(instructor);
    auto video = toUrl(*videoText, "videoUrl");
    auto small = toUrl(item.urlThumbnailSmall(), "urlThumbnailSmall");
    auto json = toUrl(item.jsonUrl(), "jsonUrl");
    auto level = narrowed<std::int8_t>(item.level(), "level");
    auto trainingType = narrowed<std::int8_t>(item.trainingType(), "trainingType");
    auto duration = narrowed<std::int32_t>(item.duration(), "duration");
    // All seven conversions have already run, and the list order decides which error is reported:
    // with a bad level and a bad duration, the caller sees the level. The dereferences in the
    // final record rely on this loop.
    for (const MappingError* failed :
         {instructorRecord ? nullptr : &instructorRecord.error(), video ? nullptr : &video.error(),
          small ? nullptr : &small.error(), json ? nullptr : &json.error(), level ? nullptr : &level.error(),
          trainingType ? nullptr : &trainingType.error(), duration ? nullptr : &duration.error()}) {
        if (failed != nullptr) {
            return std::unexpected(*failed);
        }
    }
    // A missing big thumbnail is accepted and stays empty, while one that is present but does not
    // convert fails the export.
    std::optional<Foundation::Url> big;
    if (const auto bigText = item.urlThumbnailBig()) {
        auto url = toUrl(*bigText, "urlThumbnailBig");
        if (!url) {
            return std::unexpected(std::move(url.error()));
        }
        big = std::move(*url);
    }

    auto stored = item.blocks();
    // Blocks that start at the same second keep the order in which blocks() gave them.
    std::ranges::stable_sort(stored,
                             [](const auto& a, const auto& b) { return a->startSeconds() < b->startSeconds(); });
    std::vector<VexloDezedozApi::InfoBlockDTO> blocks;
    blocks.reserve(stored.size());
    for (std::size_t index = 0; index < stored.size(); ++index) {
        auto block = InfoBlockMapping::toInfoBlockDTO(*stored[index]);
        if (!block) {
            auto error = std::move(block.error());
            // The index counts in start order, not stored order: a failure in the third block by
            // start time is reported under "blocks[2].".
            error.field = "blocks[" + std::to_string(index) + "]." + error.field;
            return std::unexpected(std::move(error));
        }
        blocks.push_back(*block);
    }

    return VexloDezedozApi::MediaItemDTO{
        .classType = classTypeText(item.classType()),
        .uuid = RecordConversion::toTransfer(item.uuid()),
        .smallThumbnailUrl = std::move(*small),
        .bigThumbnailUrl = std::move(big),
        .creationDate = item.date(),
        .duration = *duration,
        .title = item.title(),
        .jsonUrl = std::move(*json),
        .trainingType = *trainingType,
        .level = *level,
        .polyLine = item.polyLineGrpah(),
        .language = item.language(),
        .indexOrder = item.indexOrder(),
        .instructor = std::move(*instructorRecord),
        .description = item.descriptionClass(),
        .rate = item.rate(),
        .rateCount = item.rateCount(),
        .lastDateDone = item.lastDateDone(),
        .tss = item.tss(),
        .intensityFactor = item.intensityFactor(),
        .videoUrl = std::move(*video),
        .blocks = std::move(blocks),
    };
}

} // namespace VexloDomain
