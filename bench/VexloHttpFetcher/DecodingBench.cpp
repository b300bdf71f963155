// Decoding a catalogue page of 1,000 classes with the strict reader, as list screens receive it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Foundation/Uuid.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace {

using namespace VexloHttpFetcher;

// The members cover the kinds of value a reader has to convert: uuid, text, two integer widths,
// date, optional address, list, floating point and flag.
struct Item {
    Foundation::Uuid uuid;
    std::string name;
    std::string description;
    std::int32_t duration = 0;
    std::int16_t level = 0;
    Date publishedAt;
    std::optional<Foundation::Url> image;
    std::vector<std::string> tags;
    double rating = 0.0;
    bool featured = false;

    // The reads are not checked one by one. `finish` decides at the end whether the caller gets
    // the filled item or a `DecodingError`.
    static std::expected<Item, DecodingError> decode(const JsonReader& reader)
    {
        KeyedReader members(reader);
        Item item;
        members.read("uuid", item.uuid);
        members.read("name", item.name);
        members.read("description", item.description);
        members.read("duration", item.duration);
        members.read("level", item.level);
        members.read("publishedAt", item.publishedAt);
        members.read("image", item.image);
        members.read("tags", item.tags);
        members.read("rating", item.rating);
        members.read("featured", item.featured);
        return members.finish(std::move(item));
    }
};

// Reading `content` goes through `Item::decode` for the elements, so one `decode<Page>` covers
// both levels.
struct Page {
    std::vector<Item> content;
    std::int64_t totalElements = 0;

    static std::expected<Page, DecodingError> decode(const JsonReader& reader)
    {
        KeyedReader members(reader);
        Page page;
        members.read("content", page.content);
        members.read("totalElements", page.totalElements);
        return members.finish(std::move(page));
    }
};

// Writes `count` classes as JSON text. The values vary with the index: item 13 has duration 1813,
// level 1 and is not featured. The uuids are random, so the text differs between runs though its
// length does not.
std::string makePage(int count)
{
    nlohmann::json content = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // `ignoredMember` has no counterpart in `Item`, so the decoder also has to get past a
        // nested object nobody reads.
        content.push_back({
            {"uuid", Foundation::Uuid::random().lowercasedString()},
            {"name", "Class " + std::to_string(i)},
            {"description", std::string(200, 'd')},
            {"duration", 1800 + i},
            {"level", i % 4},
            {"publishedAt", 1700000000000LL + i * 1000LL},
            {"image", "https://cdn.example.com/classes/" + std::to_string(i) + ".jpg"},
            {"tags", {"climb", "endurance", "en"}},
            {"rating", 4.5},
            {"featured", i % 10 == 0},
            {"ignoredMember", {{"nested", true}}},
        });
    }
    return nlohmann::json{{"content", content}, {"totalElements", count}}.dump();
}

void BM_Decode1000ItemPage(benchmark::State& state)
{
    // Built once, outside the loop, so that writing the JSON is not measured.
    const std::string page = makePage(1000);
    for (auto _ : state) {
        auto decoded = VexloDecoder().decode<Page>(page);
        // The count is checked too, so a page with items missing ends the run as an error instead
        // of giving a time.
        if (!decoded || decoded->content.size() != 1000) {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(decoded);
    }
    // Gives the throughput in bytes of JSON text per second, next to the time per page.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_Decode1000ItemPage)->Unit(benchmark::kMillisecond);

} // namespace
