// Goals: a 1,000-class catalogue page decodes, and a 3-hour activity (10,800 samples) encodes,
// each in under 5 ms (release build); each reports its goal beside its time ("goal_ms").
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/PaginationDTO.h"
#include "VexloHttpFetcher/JsonDocument.h"
#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace {

using namespace VexloDezedozApi;

// Only reported as a counter beside the time; a slower run does not fail.
constexpr double goalMilliseconds = 5.0;

// Returns the JSON text of a single page that holds all the classes, so total and pageSize are
// both count.
std::string classPage(int count)
{
    nlohmann::json classes = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // 36 characters and the terminating zero. The number is padded to 12 digits, so i = 7 ends
        // in 000000000007 and each class gets its own id of the right length.
        char uuid[37];
        std::snprintf(uuid, sizeof uuid, "03f59550-c8b4-5335-8602-%012d", i);
        const std::string base = "https://media.vexlo.test/classes/" + std::string(uuid);
        // Ids, titles, URLs and durations differ from class to class, while the language
        // alternates and the level runs from 0 to 3, so the page is not one record repeated.
        classes.push_back({
            {"uuid", uuid},
            {"title", "Endurance Ride " + std::to_string(i)},
            {"bigThumbnailUrl", base + "/thumbnail-big.png"},
            {"classType", "NORMAL"},
            {"duration", 1200000 + i},
            {"enabled", true},
            {"indexOrder", i},
            {"instructor",
             {{"uuid", "bcb39e70-e79d-5132-88d4-645a33870467"},
              {"name", "Ana Ribera"},
              {"avatarUrl", "https://media.vexlo.test/instructors/ana.png"}}},
            {"jsonUrl", "https://files.vexlo.test/classes/" + std::string(uuid) + ".json"},
            {"language", i % 2 == 0 ? "EN" : "ES"},
            {"level", i % 4},
            {"polyline", "_p~iF~ps|U_ulLnnqC_mqNvxq`@"},
            {"smallThumbnailUrl", base + "/thumbnail-small.png"},
        });
    }
    return nlohmann::json{{"total", count}, {"page", 1}, {"pageSize", count}, {"classes", classes}}.dump();
}

ActivityDTO threeHourActivity()
{
    ActivityDTO activity;
    activity.classMode = "ERG";
    activity.userUUID = Foundation::Uuid::random();
    activity.userUpf = 250.7F;
    activity.classUUID = Foundation::Uuid::random();
    activity.className = "Three hours";
    // 10,800 seconds times 1,000, the same scale as the sample times below.
    activity.classDuration = 10800000;
    activity.calories = 2400.4;
    activity.intensityFactor = 0.71F;
    activity.hardwareInfo = HardwareInfoDTO::current();
    activity.activityUuid = Foundation::Uuid::random();
    activity.samples.reserve(10800);
    for (std::int64_t second = 0; second < 10800; ++second) {
        // The values are given by position, so their order must match the fields of SampleDTO.
        // After the time they cycle through 150 to 239, 80 to 94, 120 to 159 and 27.0 to 31.9,
        // which varies the digits to be written.
        activity.samples.push_back(SampleDTO{second * 1000, 150 + second % 90, 80 + second % 15, 120 + second % 40,
                                             27.0 + static_cast<double>(second % 50) / 10.0});
    }
    return activity;
}

void BM_DecodeClassPage1000(benchmark::State& state)
{
    // The text and the decoder are made before the loop, so only decoding is timed.
    const auto body = classPage(1000);
    const VexloHttpFetcher::VexloDecoder decoder;
    for (auto _ : state) {
        auto page = decoder.decode<PaginationDTO<ShortMediaItemDTO>>(body);
        // The size is checked as well, so a page that decodes with classes missing is reported as
        // an error and not as a good time.
        if (!page || page->list.size() != 1000) {
            state.SkipWithError("the page did not decode");
        }
        benchmark::DoNotOptimize(page);
    }
    // The library expects the total over the whole run, hence the product with the iterations; it
    // turns this into bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.counters["goal_ms"] = goalMilliseconds;
}
BENCHMARK(BM_DecodeClassPage1000)->Unit(benchmark::kMillisecond);

// The share of the HTTP client's JSON parser in the page figure above.
void BM_ParseClassPage1000(benchmark::State& state)
{
    // The same text as in the decoding benchmark, so the two times can be set against each other.
    const auto body = classPage(1000);
    for (auto _ : state) {
        auto document = VexloHttpFetcher::JsonDocument::parse(body);
        if (!document) {
            state.SkipWithError("the page did not parse");
        }
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseClassPage1000)->Unit(benchmark::kMillisecond);

// The share of URL parsing: a listed class holds four URLs and its instructor one.
void BM_ParseUrls5000(benchmark::State& state)
{
    for (auto _ : state) {
        // 1,000 classes with five URLs each give 5,000, the number in one page. One iteration is
        // therefore a page's worth of parsing.
        for (int i = 0; i < 5000; ++i) {
            auto url = Foundation::Url::parse(
                "https://media.vexlo.test/classes/03f59550-c8b4-5335-8602-000000000001/thumbnail-big.png");
            benchmark::DoNotOptimize(url);
        }
    }
}
BENCHMARK(BM_ParseUrls5000)->Unit(benchmark::kMillisecond);

// URLs outside the everyday https form (an address host, userinfo) take libcurl's parser.
void BM_ParseUnusualUrls5000(benchmark::State& state)
{
    for (auto _ : state) {
        // The same count as in the benchmark above, so the two figures compare directly.
        for (int i = 0; i < 5000; ++i) {
            auto url =
                Foundation::Url::parse("http://user@127.0.0.1:8080/classes/03f59550-c8b4-5335-8602-000000000001");
            benchmark::DoNotOptimize(url);
        }
    }
}
BENCHMARK(BM_ParseUnusualUrls5000)->Unit(benchmark::kMillisecond);

void BM_EncodeThreeHourActivity(benchmark::State& state)
{
    // The activity is built once, outside the timed loop, and each iteration encodes it again from
    // the start.
    const auto activity = threeHourActivity();
    const VexloHttpFetcher::VexloEncoder encoder;
    for (auto _ : state) {
        auto text = encoder.encode(activity);
        if (!text) {
            state.SkipWithError("the activity did not encode");
        }
        benchmark::DoNotOptimize(text);
    }
    state.counters["goal_ms"] = goalMilliseconds;
}
BENCHMARK(BM_EncodeThreeHourActivity)->Unit(benchmark::kMillisecond);

// The samples' share of the figure above.
void BM_WriteThreeHourSamples(benchmark::State& state)
{
    const auto activity = threeHourActivity();
    for (auto _ : state) {
        // A new string for each iteration, because the samples are appended to what it holds; one
        // kept outside the loop would grow with every pass.
        std::string text;
        if (!appendJsonText(text, activity.samples, {})) {
            state.SkipWithError("the samples were not written");
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteThreeHourSamples)->Unit(benchmark::kMillisecond);

} // namespace
