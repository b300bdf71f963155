#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Uuid.h"
#include "VexloDezedozApi/HardwareInfoDTO.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/SampleDTO.h"
#include "VexloHttpFetcher/Date.h"
#include "VexloHttpFetcher/EncodingError.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloContainer {
class Activity;
} // namespace VexloContainer

namespace VexloUseCases {

/// The JSON document the training service receives for one finished ride (the file
/// "activity.json" of the upload). `make` copies what the document needs out of a stored
/// activity, so the value can be encoded later on any thread; `encode` writes it.
///
/// Times: "startTime" and "uploadTime" are whole milliseconds since 1970 cut towards zero;
/// "endTime" keeps its fraction of a millisecond. Single-precision values are written in their
/// shortest form (0.85, not 0.8500000238418579). Samples are written in time order.
/// A value the document cannot carry (a number that is not finite, calories or points that do
/// not fit their integer) is an encoding error, never null.
/// Thread contract: `make` on the queue of the activity's object context; the value is plain.
struct ActivityUploadDocument {
    /// Every key the document knows; `percentAchieved`, `rate`, `activityUrl` and `uuid` are
    /// never written.
    enum class CodingKeys {
        activityUuid,
        classMode,
        classType,
        userUuid,
        userUpf,
        classUuid,
        className,
        classDuration,
        uploadTime,
        startTime,
        percentAchieved,
        calories,
        intensityFactor,
        rating,
        powerDevice,
        cadenceDevice,
        pulseDevice,
        softwareInfo,
        hardwareInfo,
        sampleTime,
        samples,
        dezedozClass,
        rate,
        activityUrl,
        userHRMax,
        ftpAchieved,
        uuid,
        cadencePoints,
        intensityPoints,
        totalPoints,
        distance,
        endTime,
        activityDuration,
    };
    static constexpr std::size_t codingKeyCount = 33;

    std::optional<Foundation::Uuid> activityUuid;
    std::string classMode;
    std::string classType;
    Foundation::Uuid userUuid;
    float userUpf = 0;
    std::int64_t userHRMax = 0;
    Foundation::Uuid classUuid;
    std::string className;
    std::int64_t classDuration = 0;
    std::optional<VexloHttpFetcher::Date> uploadTime;
    VexloHttpFetcher::Date startTime;
    std::int64_t cadencePoints = 0;
    std::int64_t intensityPoints = 0;
    float intensityFactor = 0;
    float rating = 0;
    std::optional<std::string> powerDevice;
    std::optional<std::string> cadenceDevice;
    std::optional<std::string> softwareInfo;
    std::optional<std::string> pulseDevice;
    VexloDezedozApi::HardwareInfoDTO hardwareInfo;
    std::int64_t sampleTime = 0;
    std::optional<VexloDezedozApi::MediaItemDTO> dezedozClass;
    /// In time order.
    std::vector<VexloDezedozApi::SampleDTO> samples;
    /// Kilocalories as stored; written rounded (halves away from zero).
    double calories = 0;
    std::int64_t ftpAchieved = 0;
    double distance = 0;
    std::optional<VexloHttpFetcher::Date> endTime;
    /// A class that could not be turned into its record: the encoding fails with it.
    std::optional<VexloHttpFetcher::EncodingError> classError;

    /// The document of `activity` as it is now, described as recorded on `machine`.
    /// On the queue of the activity's object context.
    [[nodiscard]] static ActivityUploadDocument
    make(const VexloContainer::Activity& activity,
         VexloDezedozApi::HardwareInfoDTO machine = VexloDezedozApi::HardwareInfoDTO::current());

    /// Milliseconds from start to end, rounded to whole seconds; without an end, the last
    /// sample's time; none without either.
    [[nodiscard]] std::optional<std::int64_t> activityDuration() const;

    /// The case whose text is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    void encode(VexloHttpFetcher::KeyedWriter& writer) const;
    /// As `encode`, with `samplesToWrite` in the place of the samples (the duration is still the
    /// document's own).
    void encodeWith(VexloHttpFetcher::KeyedWriter& writer,
                    const std::vector<VexloDezedozApi::SampleDTO>& samplesToWrite) const;
    /// The encoder's text of the document, byte for byte, with the samples written straight to
    /// text (a three-hour ride has 10,800); fails as the encoder does.
    [[nodiscard]] std::expected<std::string, VexloHttpFetcher::EncodingError> jsonText() const;
};

/// The text of `key`: its own name.
[[nodiscard]] std::string_view rawValue(ActivityUploadDocument::CodingKeys key) noexcept;

} // namespace VexloUseCases
