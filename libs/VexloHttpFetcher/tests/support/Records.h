/*
 * Sample records for tests that read and write JSON. Each type offers a static decode() that
 * collects members through a KeyedReader and returns either the finished record or a
 * DecodingError. ClassRecord can also encode itself through a KeyedWriter, and ClassPage nests a
 * list of such records. Level is an enumeration, so its decoding lives in a JsonDecoding
 * specialization instead of a member function.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloHttpFetcher::testing {

// Declared in a namespace block of its own because the specialization below must sit outside it,
// and must come before ClassRecord uses Level.
enum class Level { beginner = 1, expert = 2 };

} // namespace VexloHttpFetcher::testing

/// An enumeration read from its integer raw value.
template <>
struct VexloHttpFetcher::JsonDecoding<VexloHttpFetcher::testing::Level> {
    static std::expected<testing::Level, DecodingError> decode(const JsonReader& reader)
    {
        auto raw = reader.decode<int>();
        if (!raw) {
            return std::unexpected(raw.error());
        }
        // Checked before the cast, because static_cast would accept another number, such as 3, and
        // give a Level that equals neither enumerator. The error comes from the reader.
        if (*raw != 1 && *raw != 2) {
            return std::unexpected(
                reader.dataCorrupted("Cannot initialize Level from invalid Int value " + std::to_string(*raw)));
        }
        return static_cast<testing::Level>(*raw);
    }
};

namespace VexloHttpFetcher::testing {

/// A record in the shape the REST clients decode.
struct ClassRecord {
    Foundation::Uuid uuid;
    std::string title;
    // Numbers start at zero because they would otherwise be indeterminate until read.
    std::int32_t duration = 0;
    std::uint8_t zone = 0;
    Date createdAt;
    std::optional<Foundation::Url> image;
    std::optional<std::string> subtitle;
    std::vector<std::int64_t> blocks;
    std::optional<Level> level;

    static std::expected<ClassRecord, DecodingError> decode(const JsonReader& reader)
    {
        KeyedReader members(reader);
        ClassRecord record;
        // Results of the single reads are not checked here. finish() decides at the end whether
        // the caller gets the record or an error, so each read must come before it.
        members.read("uuid", record.uuid);
        members.read("title", record.title);
        members.read("duration", record.duration);
        members.read("zone", record.zone);
        members.read("createdAt", record.createdAt);
        members.read("image", record.image);
        members.read("subtitle", record.subtitle);
        members.read("blocks", record.blocks);
        members.read("level", record.level);
        return members.finish(std::move(record));
    }

    void encode(KeyedWriter& writer) const
    {
        writer.write("uuid", uuid);
        writer.write("title", title);
        writer.write("duration", duration);
        writer.write("zone", zone);
        writer.write("createdAt", createdAt);
        // Both image and subtitle are optional, but they go through different writer calls, so the
        // record exercises both ways of passing an optional.
        writer.writeIfPresent("image", image);
        writer.write("subtitle", subtitle);
        writer.write("blocks", blocks);
    }
};

/// A page of records, as list endpoints answer.
struct ClassPage {
    std::vector<ClassRecord> content;
    std::int64_t totalElements = 0;

    static std::expected<ClassPage, DecodingError> decode(const JsonReader& reader)
    {
        KeyedReader members(reader);
        ClassPage page;
        // The target's type selects the decoding, so the elements are decoded as ClassRecord and a
        // fault in one can fail the page.
        members.read("content", page.content);
        members.read("totalElements", page.totalElements);
        return members.finish(std::move(page));
    }
};

} // namespace VexloHttpFetcher::testing
