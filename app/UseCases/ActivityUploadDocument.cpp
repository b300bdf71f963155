/*
 * Turns a stored activity into the JSON document that is uploaded for it. make() copies the
 * record, its samples in time order and its class into plain fields, encodeWith() writes those
 * fields to a keyed writer, and jsonText() encodes all but the samples and then splices the
 * samples' own text in. A class that cannot be converted does not stop the copying; its error is
 * kept and raised on writing. Small wrapper types carry the number rules, each through its own
 * JsonEncoding.
 */
#include "UseCases/ActivityUploadDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "Domain/MediaItemExport.h"
#include "Domain/RecordConversion.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloUseCases {
namespace {

using VexloHttpFetcher::EncodingError;
using Path = std::vector<std::string>;

/// A single-precision value, written in the shortest decimal form that reads back as it.
struct ShortestFloat {
    // Widening 0.1f straight to a double would put 0.10000000149011612 in the document; going
    // through the decimal text gives 0.1.
    float value;
};

/// A real number written as the nearest whole number of its integer type, halves away from zero.
template <class Integer>
struct RoundedInteger {
    double value;
};

/// A sum of two stored counters written as a 32-bit integer.
struct Int32Sum {
    // Both counters are held in 64 bits, so a sum that is too large can be detected instead of
    // wrapping round.
    std::int64_t first;
    std::int64_t second;
};

/// A failure found while copying the activity, raised when the document is written.
struct Failure {
    // Wrapping the error as a value lets it go through the writer like any other member and fail
    // there.
    EncodingError error;
};

// The order must follow the CodingKeys enumerators, because rawValue() uses an enumerator as the
// index and codingKey() turns an index back into one. A list with too few names would still
// compile and leave empty names at its end.
constexpr std::array<std::string_view, ActivityUploadDocument::codingKeyCount> keyNames{
    "activityUuid",
    "classMode",
    "classType",
    "userUuid",
    "userUpf",
    "classUuid",
    "className",
    "classDuration",
    "uploadTime",
    "startTime",
    "percentAchieved",
    "calories",
    "intensityFactor",
    "rating",
    "powerDevice",
    "cadenceDevice",
    "pulseDevice",
    "softwareInfo",
    "hardwareInfo",
    "sampleTime",
    "samples",
    "dezedozClass",
    "rate",
    "activityUrl",
    "userHRMax",
    "ftpAchieved",
    "uuid",
    "cadencePoints",
    "intensityPoints",
    "totalPoints",
    "distance",
    "endTime",
    "activityDuration",
};

// A time of 1.9 ms gives 1 and one of -1.9 ms gives -1, where rounding down would give -2.
std::int64_t millisecondsSince1970(VexloHttpFetcher::Date date)
{
    // duration_cast cuts towards zero, as the document's whole-millisecond times are defined.
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

std::string_view key(ActivityUploadDocument::CodingKeys codingKey)
{
    return rawValue(codingKey);
}

} // namespace
} // namespace VexloUseCases

// The specialisations belong to a template of another namespace, so VexloUseCases is closed around
// them. They have to come before encodeWith(), whose writes make use of them.
template <>
struct VexloHttpFetcher::JsonEncoding<VexloUseCases::ShortestFloat> {
    static std::expected<nlohmann::json, EncodingError> encode(const VexloUseCases::ShortestFloat& number,
                                                               const std::vector<std::string>& path)
    {
        // JSON has no number for NaN or the infinities, so encodeDouble deals with these as it
        // does for any other double.
        if (!std::isfinite(number.value)) {
            return detail::encodeDouble(static_cast<double>(number.value), path);
        }
        // The longest shortest form of a float, such as -1.17549435e-38, takes 15 characters, so
        // to_chars cannot run out of room.
        std::array<char, 32> buffer{};
        const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number.value);
        double shortest = 0;
        // Read back as a double, not a float: this gives the double nearest to the short text,
        // which then prints as that same short text.
        std::from_chars(buffer.data(), written.ptr, shortest);
        return nlohmann::json(shortest);
    }
};

template <class Integer>
struct VexloHttpFetcher::JsonEncoding<VexloUseCases::RoundedInteger<Integer>> {
    static std::expected<nlohmann::json, EncodingError> encode(const VexloUseCases::RoundedInteger<Integer>& number,
                                                               const std::vector<std::string>& path)
    {
        if (!std::isfinite(number.value)) {
            return detail::encodeDouble(number.value, path);
        }
        // 2.5 becomes 3 and -2.5 becomes -3. Rounding comes before the range check, so the check
        // sees the value that will be written.
        const double rounded = std::round(number.value);
        // The bounds as doubles: the upper one is 2^63 (exclusive) for 64-bit integers.
        const double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
        // One more than the largest Integer, reached without rounding: for 64 bits, -2^63 halved
        // is -2^62, and times -2 that is 2^63. The maximum itself, 2^63 - 1, has no exact double.
        const double beyond = -2.0 * static_cast<double>(std::numeric_limits<Integer>::min() / 2);
        // Casting a double outside the integer's range is undefined, so the check must come before
        // the cast. For 64 bits -2^63 passes and 2^63 is refused.
        if (rounded < lowest || rounded >= beyond) {
            return std::unexpected(EncodingError{path, "The number does not fit a whole number of the document."});
        }
        return nlohmann::json(static_cast<std::int64_t>(static_cast<Integer>(rounded)));
    }
};

template <>
struct VexloHttpFetcher::JsonEncoding<VexloUseCases::Int32Sum> {
    static std::expected<nlohmann::json, EncodingError> encode(const VexloUseCases::Int32Sum& sum,
                                                               const std::vector<std::string>& path)
    {
        std::int64_t total = 0;
        // The overflow test has to come first, since after an overflow the total holds a wrapped
        // value. 2147483647 + 1 fits 64 bits but is refused by the 32-bit bound.
        if (__builtin_add_overflow(sum.first, sum.second, &total) || total < std::numeric_limits<std::int32_t>::min() ||
            total > std::numeric_limits<std::int32_t>::max()) {
            return std::unexpected(EncodingError{path, "The sum does not fit a 32-bit integer."});
        }
        return nlohmann::json(total);
    }
};

template <>
struct VexloHttpFetcher::JsonEncoding<VexloUseCases::Failure> {
    static std::expected<nlohmann::json, EncodingError> encode(const VexloUseCases::Failure& failure,
                                                               const std::vector<std::string>&)
    {
        // The writer's path is ignored because the stored error already names its own, set in
        // make().
        return std::unexpected(failure.error);
    }
};

namespace VexloUseCases {

std::string_view rawValue(ActivityUploadDocument::CodingKeys key) noexcept
{
    // A negative enumerator value would become a huge index, so the one bound below covers both
    // ends and gives an empty name.
    const auto index = static_cast<std::size_t>(key);
    return index < keyNames.size() ? keyNames[index] : std::string_view{};
}

// The inverse of rawValue(). The match is exact, including case, and an unknown name gives
// nullopt.
std::optional<ActivityUploadDocument::CodingKeys> ActivityUploadDocument::codingKey(std::string_view text) noexcept
{
    const auto found = std::find(keyNames.begin(), keyNames.end(), text);
    if (found == keyNames.end()) {
        return std::nullopt;
    }
    return static_cast<CodingKeys>(found - keyNames.begin());
}

ActivityUploadDocument ActivityUploadDocument::make(const VexloContainer::Activity& activity,
                                                    VexloDezedozApi::HardwareInfoDTO machine)
{
    using VexloDomain::RecordConversion::toTransfer;
    ActivityUploadDocument document;
    // Without a uuid the field stays unset, and encodeWith() then leaves the member out.
    if (const auto uuid = activity.activityUuid()) {
        document.activityUuid = toTransfer(*uuid);
    }
    document.classMode = activity.classMode();
    document.classType = activity.classType();
    document.userUuid = toTransfer(activity.userUUID());
    document.userUpf = activity.userUpf();
    document.userHRMax = activity.userHRMax();
    document.classUuid = toTransfer(activity.classUUID());
    document.className = activity.nameClass();
    document.classDuration = activity.classDurationMiliseconds();
    document.uploadTime = activity.uploadTime1970();
    document.startTime = activity.startTime1970();
    document.cadencePoints = activity.cadencePoints();
    document.intensityPoints = activity.intensityPoints();
    document.intensityFactor = activity.intensityFactor();
    document.rating = activity.rating();
    document.powerDevice = activity.powerDevice();
    document.cadenceDevice = activity.cadenceDevice();
    document.softwareInfo = activity.softwareInfo();
    document.pulseDevice = activity.pulseDevice();
    document.hardwareInfo = std::move(machine);
    document.sampleTime = activity.sampleTimeMiliseconds();
    document.calories = activity.calories();
    document.ftpAchieved = activity.ftpAchieved();
    document.distance = activity.distance();
    document.endTime = activity.endTime1970();

    const auto stored = activity.samples();
    document.samples.reserve(stored.size());
    for (const auto& sample : stored) {
        // The values are given by position, so this order has to follow the members of SampleDTO.
        document.samples.push_back(
            {sample->timeMiliseconds(), sample->power(), sample->cadence(), sample->heartRate(), sample->speed()});
    }
    // activityDuration() and jsonText() take the last sample as the latest one, which holds only
    // after this sort. Samples with equal times keep their stored order.
    std::stable_sort(document.samples.begin(), document.samples.end(),
                     [](const auto& lhs, const auto& rhs) { return lhs.timeMiliseconds < rhs.timeMiliseconds; });

    const auto context = activity.managedObjectContext();
    const auto item = activity.mediaItem();
    // Without a class, or outside a context, both dezedozClass and classError stay unset and the
    // document simply has no class member.
    if (item && context) {
        // Only stored instructors are read; a class whose instructor is not stored goes with an
        // empty one, and nothing is added to the store.
        std::shared_ptr<VexloContainer::Instructor> instructor;
        // A fetch that fails and one that finds nothing are treated alike: both leave the
        // instructor null.
        if (auto found = context->fetch(VexloContainer::Instructor::fetchRequest(item->instructor()));
            found && !found->empty()) {
            instructor = found->front();
        }
        // Made only when no stored instructor was found, so exactly one of the two pointers is set
        // and the conditional below never dereferences a null one.
        const auto empty = instructor ? nullptr : VexloContainer::Instructor::create();
        auto record = VexloDomain::makeMediaItemDTO(*item, instructor ? *instructor : *empty);
        if (record) {
            document.dezedozClass = std::move(*record);
        } else {
            // Kept for later because make() returns a plain document and has no way to report a
            // failure itself.
            document.classError = EncodingError{{"dezedozClass"}, record.error().description()};
        }
    }
    return document;
}

// The end time wins when there is one; otherwise the last sample's time is used. With neither
// there is no duration, and the member is left out.
std::optional<std::int64_t> ActivityUploadDocument::activityDuration() const
{
    if (endTime) {
        const std::chrono::duration<double> seconds = *endTime - startTime;
        // Rounded to whole seconds before it becomes milliseconds: 90.6 s gives 91 and then 91000,
        // never 90600.
        return static_cast<std::int64_t>(std::round(seconds.count())) * 1000;
    }
    if (samples.empty()) {
        return std::nullopt;
    }
    return samples.back().timeMiliseconds;
}

void ActivityUploadDocument::encode(VexloHttpFetcher::KeyedWriter& writer) const
{
    encodeWith(writer, samples);
}

// The samples come as a parameter so that jsonText() can pass a short list in their place. The
// writing order matters too: a member added after the samples also belongs in the `after` list of
// jsonText().
void ActivityUploadDocument::encodeWith(VexloHttpFetcher::KeyedWriter& writer,
                                        const std::vector<VexloDezedozApi::SampleDTO>& samplesToWrite) const
{
    using enum CodingKeys;
    // Inside this function the bare names mean the enumerators of CodingKeys, so the fields of the
    // same name need `this->`.
    writer.write(key(classMode), this->classMode);
    writer.write(key(classType), this->classType);
    writer.write(key(userUuid), this->userUuid);
    writer.write(key(userUpf), ShortestFloat{this->userUpf});
    writer.write(key(userHRMax), this->userHRMax);
    writer.write(key(classUuid), this->classUuid);
    writer.write(key(className), this->className);
    writer.write(key(classDuration), this->classDuration);
    if (this->uploadTime) {
        writer.write(key(uploadTime), millisecondsSince1970(*this->uploadTime));
    }
    writer.write(key(startTime), millisecondsSince1970(this->startTime));
    writer.write(key(cadencePoints), this->cadencePoints);
    writer.write(key(intensityPoints), this->intensityPoints);
    writer.write(key(intensityFactor), ShortestFloat{this->intensityFactor});
    writer.write(key(rating), ShortestFloat{this->rating});
    writer.writeIfPresent(key(powerDevice), this->powerDevice);
    writer.writeIfPresent(key(cadenceDevice), this->cadenceDevice);
    writer.writeIfPresent(key(softwareInfo), this->softwareInfo);
    writer.writeIfPresent(key(pulseDevice), this->pulseDevice);
    writer.write(key(hardwareInfo), this->hardwareInfo);
    writer.write(key(sampleTime), this->sampleTime);
    // make() sets either classError or dezedozClass, never both, so after this failure the next
    // write finds no class to add.
    if (this->classError) {
        writer.write(key(dezedozClass), Failure{*this->classError});
    }
    writer.writeIfPresent(key(dezedozClass), this->dezedozClass);
    writer.write(key(samples), samplesToWrite);
    writer.write(key(calories), RoundedInteger<std::int64_t>{this->calories});
    writer.write(key(ftpAchieved), this->ftpAchieved);
    // The total is not stored anywhere; it is worked out here, so it cannot drift from the two
    // counters written above.
    writer.write(key(totalPoints), Int32Sum{this->cadencePoints, this->intensityPoints});
    writer.writeIfPresent(key(activityUuid), this->activityUuid);
    writer.write(key(distance), this->distance);
    writer.writeIfPresent(key(endTime), this->endTime);
    writer.writeIfPresent(key(activityDuration), this->activityDuration());
}

namespace {

/// The document with a stand-in list in place of its samples, for the encoder: the samples are
/// neither copied nor put through the JSON tree.
struct DocumentHead {
    // Both members are references, so a head may be used only while the document and the list
    // exist; jsonText() uses it within one expression.
    const ActivityUploadDocument& document;
    const std::vector<VexloDezedozApi::SampleDTO>& standIn;

    void encode(VexloHttpFetcher::KeyedWriter& writer) const { document.encodeWith(writer, standIn); }
};

} // namespace

std::expected<std::string, VexloHttpFetcher::EncodingError> ActivityUploadDocument::jsonText() const
{
    // Everything but the samples through the encoder (its members sorted by name, so the last
    // "samples" member is the document's own: every member after it is a plain value), then the
    // samples' text in the place of the stand-in list. The stand-in keeps the last sample's time,
    // which the duration may be taken from.
    const std::vector<std::string> samplesPath{std::string(key(CodingKeys::samples))};
    std::vector<VexloDezedozApi::SampleDTO> standInSamples;
    if (!samples.empty()) {
        // At most one entry goes in, and for an activity without samples the list stays empty.
        standInSamples.push_back({.timeMiliseconds = samples.back().timeMiliseconds});
    }
    // Has to equal the encoder's own text for this member byte for byte, with no space after the
    // colon, or the search further down finds no place for the samples.
    std::string standIn = "\"samples\":";
    (void)VexloDezedozApi::appendJsonText(standIn, standInSamples, {});
    auto head = VexloHttpFetcher::VexloEncoder().encode(DocumentHead{*this, standInSamples});
    if (!head) {
        // The encoder stops at the first failing member in writing order; these come after the
        // samples, so a failing sample is the document's failure.
        static constexpr std::array after{CodingKeys::calories,        CodingKeys::ftpAchieved, CodingKeys::totalPoints,
                                          CodingKeys::activityUuid,    CodingKeys::distance,    CodingKeys::endTime,
                                          CodingKeys::activityDuration};
        const auto& path = head.error().codingPath;
        bool later = false;
        for (const auto member : after) {
            // An error with an empty path matches none of these members and is returned as it
            // stands.
            later = later || (!path.empty() && key(member) == path.front());
        }
        if (later) {
            // This text is thrown away; the samples are written only to learn whether they fail,
            // in which case their error takes precedence over the later member's.
            std::string unused;
            if (auto written = VexloDezedozApi::appendJsonText(unused, samples, samplesPath); !written) {
                return std::unexpected(std::move(written.error()));
            }
        }
        return head;
    }
    // A string value further on cannot match by accident, because quotes inside a JSON string are
    // escaped.
    const auto at = head->rfind(standIn);
    if (at == std::string::npos) {
        return std::unexpected(
            VexloHttpFetcher::EncodingError{samplesPath, "The samples have no place in the document."});
    }
    // One buffer for the whole text: the head up to the list, the samples, the rest of the head.
    const auto list = at + standIn.find('[');
    const auto rest = at + standIn.size();
    std::string text;
    // Only an estimate, 72 characters for each sample: 3600 samples reserve about 259,200 beyond
    // the head. A low guess costs a reallocation, not a wrong text.
    text.reserve(head->size() + 2 + samples.size() * 72);
    text.append(*head, 0, list);
    // The head was cut before the bracket because appendJsonText writes the list with its
    // brackets. On failure the half-built text is dropped and only the error goes back.
    if (auto written = VexloDezedozApi::appendJsonText(text, samples, samplesPath); !written) {
        return std::unexpected(std::move(written.error()));
    }
    text.append(*head, rest);
    return text;
}

} // namespace VexloUseCases
