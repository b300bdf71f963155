/*
 * Reads, writes and hashes single samples, and also writes a whole vector of them straight into
 * JSON text without going through KeyedWriter. The JsonEncoding specialisation passes the writer's
 * text and coding path to appendJsonText, which first checks each speed and then appends the
 * array. The key names therefore stand in several places, rawValue, decode, encode and
 * appendJsonText, and must be changed together.
 */
#include "VexloDezedozApi/SampleDTO.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::string_view rawValue(SampleDTO::CodingKeys key) noexcept
{
    switch (key) {
    case SampleDTO::CodingKeys::timeMiliseconds:
        // The one key whose JSON name differs from its enumerator.
        return "time";
    case SampleDTO::CodingKeys::power:
        return "power";
    case SampleDTO::CodingKeys::cadence:
        return "cadence";
    case SampleDTO::CodingKeys::pulse:
        return "pulse";
    case SampleDTO::CodingKeys::speed:
        return "speed";
    }
    // Reached only when the argument holds a value outside the listed enumerators.
    return {};
}

std::optional<SampleDTO::CodingKeys> SampleDTO::codingKey(std::string_view text) noexcept
{
    // The 5 matches the five keys named by rawValue; keep the two in step.
    return detail::findKey<CodingKeys, 5>(text);
}

std::expected<SampleDTO, DecodingError> SampleDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    SampleDTO sample;
    sample.timeMiliseconds = detail::valueOr<std::int64_t>(keys, "time", 0);
    sample.power = detail::valueOr<std::int64_t>(keys, "power", 0);
    sample.cadence = detail::valueOr<std::int64_t>(keys, "cadence", 0);
    sample.pulse = detail::valueOr<std::int64_t>(keys, "pulse", 0);
    sample.speed = detail::valueOr<double>(keys, "speed", 0.0);
    return keys.finish(std::move(sample));
}

void SampleDTO::encode(KeyedWriter& writer) const
{
    writer.write("time", timeMiliseconds);
    writer.write("power", power);
    writer.write("cadence", cadence);
    writer.write("pulse", pulse);
    writer.write("speed", speed);
}

namespace {

void appendInteger(std::string& out, std::int64_t value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 suffice and the
    // error code needs no check.
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), written.ptr);
}

void appendReal(std::string& out, double value)
{
    // The JSON library's own number writer, so the text is the one its dump gives.
    std::array<char, 64> digits{};
    // This writer expects a finite number, which appendJsonText has made certain of before the
    // first call. It adds no terminating zero, so the length comes from the returned end.
    const auto* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

} // namespace

// Appends the samples as one compact array; an empty vector gives []. A sample with time 1000,
// power 200, cadence 90, pulse 140 and speed 8.5 becomes
// {"cadence":90,"power":200,"pulse":140,"speed":8.5,"time":1000}.
std::expected<void, VexloHttpFetcher::EncodingError>
appendJsonText(std::string& out, const std::vector<SampleDTO>& samples, const std::vector<std::string>& path)
{
    // JSON has no NaN or infinity. Checking all speeds before writing anything leaves out
    // unchanged on failure instead of ending in half an array.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i].speed)) {
            // The copied path gains the sample's index and the key, so the error points at the
            // exact number.
            auto where = path;
            where.push_back(VexloHttpFetcher::detail::indexComponent(i));
            where.emplace_back("speed");
            return std::unexpected(VexloHttpFetcher::detail::encodeDouble(samples[i].speed, where).error());
        }
    }
    // About 70 characters a sample, and room for the members a document writes after them, so
    // that the text is not moved again.
    out.reserve(out.size() + 2 + samples.size() * 72 + 512);
    out.push_back('[');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto& sample = samples[i];
        if (i != 0) {
            out.push_back(',');
        }
        // The members in the encoder's (alphabetical) order.
        out.append("{\"cadence\":");
        appendInteger(out, sample.cadence);
        out.append(",\"power\":");
        appendInteger(out, sample.power);
        out.append(",\"pulse\":");
        appendInteger(out, sample.pulse);
        out.append(",\"speed\":");
        appendReal(out, sample.speed);
        out.append(",\"time\":");
        appendInteger(out, sample.timeMiliseconds);
        out.push_back('}');
    }
    out.push_back(']');
    return {};
}

} // namespace VexloDezedozApi

std::expected<void, VexloHttpFetcher::EncodingError>
VexloHttpFetcher::JsonEncoding<std::vector<VexloDezedozApi::SampleDTO>>::write(
    JsonTextWriter& out, const std::vector<VexloDezedozApi::SampleDTO>& samples)
{
    // Appends to the text already being built, and passes the path so that an error gives its
    // place in the whole document.
    return VexloDezedozApi::appendJsonText(out.text(), samples, out.codingPath());
}

std::size_t std::hash<VexloDezedozApi::SampleDTO>::operator()(const VexloDezedozApi::SampleDTO& sample) const noexcept
{
    std::size_t seed = 0;
    // Each step folds in the seed so far, so the order of the fields matters: swapping the values
    // of power and cadence normally changes the hash.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::int64_t>{}(sample.timeMiliseconds));
    mix(std::hash<std::int64_t>{}(sample.power));
    mix(std::hash<std::int64_t>{}(sample.cadence));
    mix(std::hash<std::int64_t>{}(sample.pulse));
    // 0.0 and -0.0 compare equal and std::hash gives them the same result.
    mix(std::hash<double>{}(sample.speed));
    return seed;
}
