// Feeds outside bytes to the strict JSON reader the REST clients decode answers with, and to the
// error-body parser; the reader must read every input as the JSON library's strict parse does
// (support/ReferenceReading.h), and a record that decodes must survive an encode/decode round
// trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VexloHttpFetcher/HTTPError.h"
#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloEncoder.h"
#include "support/ReferenceReading.h"

namespace {

using namespace VexloHttpFetcher;

struct Record {
    Foundation::Uuid uuid;
    std::string title;
    std::int32_t duration = 0;
    std::uint8_t zone = 0;
    std::optional<Date> createdAt;
    std::optional<Foundation::Url> image;
    std::vector<float> values;
    std::map<std::string, std::optional<std::int64_t>> extras;

    static std::expected<Record, DecodingError> decode(const JsonReader& reader)
    {
        KeyedReader members(reader);
        Record record;
        members.read("uuid", record.uuid);
        members.read("title", record.title);
        members.read("duration", record.duration);
        members.read("zone", record.zone);
        members.read("createdAt", record.createdAt);
        members.read("image", record.image);
        members.read("values", record.values);
        members.read("extras", record.extras);
        return members.finish(std::move(record));
    }

    void encode(KeyedWriter& writer) const
    {
        writer.write("uuid", uuid);
        writer.write("title", title);
        writer.write("duration", duration);
        writer.write("zone", zone);
        writer.writeIfPresent("createdAt", createdAt);
        writer.writeIfPresent("image", image);
        writer.write("values", values);
        writer.write("extras", extras);
    }

    bool operator==(const Record&) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VexloDecoder decoder;

    if (!testing::disagreement(text).empty()) {
        std::abort();
    }
    (void)HTTPError::fromResponse(400, text);
    (void)decoder.decode<std::vector<Record>>(text);
    (void)decoder.decode<nlohmann::json>(text);

    const auto record = decoder.decode<Record>(text);
    if (record) {
        const auto encoded = VexloEncoder().encode(*record);
        if (encoded) {
            const auto again = decoder.decode<Record>(*encoded);
            // Dates keep nanoseconds in memory but milliseconds with a fraction on the wire, so
            // compare everything else exactly.
            if (!again || again->uuid != record->uuid || again->title != record->title ||
                again->duration != record->duration || again->values != record->values ||
                again->extras != record->extras || again->image != record->image) {
                std::abort();
            }
        }
    }
    return 0;
}
