/*
 * Tests picture loading from end to end: a loader asks the disk cache first, then fetches from a
 * local HTTP service, checks that the body is a whole picture, publishes it and saves it. Loaders
 * deliver on the main queue and saves run on a queue of their own, so tests pump the main loop
 * until a condition holds and do not expect results at once. Faults registered with the service
 * replace its next answers, and its recorded requests show whether the network was used. The
 * remaining tests cover address rules, picture formats, and the file modes, names and size bound
 * of the cache. Tests point XDG_CACHE_HOME at a temporary folder before they touch the cache.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/CacheService.h"
#include "Domain/DownloadImage.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/ReadWriteLock.h"
#include "LogCentral/Logger.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/MediaItem.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/HeldContext.h"
#include "support/PumpUntil.h"
#include "support/RecordingSink.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using TestSupport::LocalService;
using VexloContainer::MediaItem;

// The service's address for the thumbnail and the stored item's UUID both come from this text, so
// they have to stay the same.
constexpr const char* classUuid = "03f59550-c8b4-5335-8602-7c670cfd80a2";

/// Pictures from the local service into a cache folder of the test's own.
class ImagesTest : public ::testing::Test {
protected:
    // The service is shared by the tests of the process, so faults and recorded requests left by
    // an earlier test are cleared first. The item gets a small thumbnail address only; the first
    // test relies on the big one being absent.
    void SetUp() override
    {
        ::setenv("XDG_CACHE_HOME", cacheHome.path().c_str(), 1);
        LocalService::shared().clearFaults();
        LocalService::shared().clearRecorded();
        auto item = MediaItem::create(store.main);
        item->setUuid(uuid);
        item->setUrlThumbnailSmall(LocalService::shared().baseUrl() + "/media/classes/" + classUuid +
                                   "/thumbnail-small.png");
        // Loaders look the address up in the store by UUID, so the item has to be saved before a
        // fetch.
        ASSERT_TRUE(store.main->save());
    }
    // A fault that was not used up would otherwise answer a request of the next test.
    void TearDown() override { LocalService::shared().clearFaults(); }

    // Counts requests whose path is under /media/, so other traffic to the service does not
    // disturb the expectations.
    std::size_t pictureRequests()
    {
        std::size_t count = 0;
        for (const auto& request : LocalService::shared().recorded()) {
            count += request.at("path").get<std::string>().starts_with("/media/") ? 1 : 0;
        }
        return count;
    }
    // The name depends on both the UUID and the size, so the small and big pictures of one item
    // are separate files.
    std::filesystem::path cached(DownloadPhoto::SizeImage size)
    {
        return cacheHome.path() / "VexloDezedoz" / "images" / (DownloadPhoto::cacheName(uuid, size) + ".jpg");
    }
    // A new loader starts without a picture in memory, so what a second one shows comes from the
    // disk or the network. The main queue is passed for delivery, which is why nothing arrives
    // until the loop is pumped.
    std::shared_ptr<DownloadPhoto> photo(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> using_ = nullptr)
    {
        return std::make_shared<DownloadPhoto>(uuid, using_ ? using_ : fetcher, Dispatch::DispatchQueue::main());
    }

    VexloContainer::testing::TemporaryFolder cacheHome;
    VexloContainer::testing::StoreFixture store;
    VexloContainer::Uuid uuid = VexloContainer::Uuid::parse(classUuid).value();
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher = std::make_shared<VexloHttpFetcher::URLSession>();
};

TEST_F(ImagesTest, ADownloadedThumbnailIsCachedAndThenServedWithoutTheNetwork)
{
    auto first = photo();
    first->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return first->image.get().has_value(); }));
    EXPECT_TRUE(DownloadImage::isPicture(*first->image.get()));
    EXPECT_EQ(pictureRequests(), 1U);
    // The picture is published before its file is sure to exist, so the file gets a wait of its
    // own. Without it the second loader could miss the cache and make another request.
    ASSERT_TRUE(
        testing::pumpUntil(store, [&] { return std::filesystem::exists(cached(DownloadPhoto::SizeImage::small)); }));

    auto second = photo();
    second->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    EXPECT_FALSE(second->image.get().has_value()); // set on a later turn
    store.runMainLoop();
    // One run of the main loop is enough for a cached picture, and the request count stays at 1.
    EXPECT_EQ(second->image.get(), first->image.get());
    EXPECT_EQ(pictureRequests(), 1U);

    // No big address: the small picture is fetched and kept under the big key.
    second->fetch(uuid, store.main, DownloadPhoto::SizeImage::big);
    ASSERT_TRUE(
        testing::pumpUntil(store, [&] { return std::filesystem::exists(cached(DownloadPhoto::SizeImage::big)); }));
    // The small picture was already cached, but under the small key, so asking for the big size
    // costs a second request.
    EXPECT_EQ(pictureRequests(), 2U);
}

TEST_F(ImagesTest, ACutShortPictureIsNotCachedAndACachedOneThatIsNoPictureIsDownloadedAgain)
{
    // A body cut short in the picture: it begins like one, but is not kept.
    const auto path = std::string("/media/classes/") + classUuid + "/thumbnail-small.png";
    auto loader = photo();
    loader->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return loader->image.get().has_value(); }));
    // The complete bytes are kept to build a damaged copy later and to recognise the repaired
    // file.
    const auto whole = *loader->image.get();
    ASSERT_TRUE(
        testing::pumpUntil(store, [&] { return std::filesystem::exists(cached(DownloadPhoto::SizeImage::small)); }));
    // With the file left in place the next loader would be served from the cache and the fault
    // would never be used.
    std::filesystem::remove(cached(DownloadPhoto::SizeImage::small));
    // (A GIF's signature is text, so the service can send it; the trailer never came.)
    LocalService::shared().addFault({{"path", path},
                                     {"status", 200},
                                     {"body", "GIF89a, its screen and a first block, and no trailer"},
                                     {"contentType", "image/gif"},
                                     {"times", 1}});
    auto cut = photo();
    // An old picture gives the loader something to clear. Without it the image would be empty from
    // the start and the wait below would end before the answer came.
    cut->image = DownloadImage::Bytes("previous");
    cut->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return !cut->image.get().has_value(); }));
    store.runMainLoop();
    EXPECT_FALSE(std::filesystem::exists(cached(DownloadPhoto::SizeImage::small)));

    // A cached file that is no whole picture (left by an older build, or cut by a full disk)
    // is fetched again and replaced.
    std::ofstream(cached(DownloadPhoto::SizeImage::small), std::ios::binary) << whole.substr(0, whole.size() - 3);
    // Earlier loads in this test have already made requests, so the expectation is relative to
    // this count.
    const auto before = pictureRequests();
    auto again = photo();
    again->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return again->image.get().has_value(); }));
    EXPECT_EQ(*again->image.get(), whole);
    EXPECT_EQ(pictureRequests(), before + 1);
    // The damaged file already exists, so waiting for existence would succeed at once. Comparing
    // the contents waits for the replacement itself.
    ASSERT_TRUE(testing::pumpUntil(store, [&] {
        std::ifstream in(cached(DownloadPhoto::SizeImage::small), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == whole;
    }));
}

TEST_F(ImagesTest, AskingForAThumbnailNeverWaitsOnTheStoreQueue)
{
    auto first = photo();
    first->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    ASSERT_TRUE(
        testing::pumpUntil(store, [&] { return std::filesystem::exists(cached(DownloadPhoto::SizeImage::small)); }));

    // A page being saved holds the background queue: the ask returns at once, and the cached
    // picture comes once the queue is free.
    const auto background = store.container->newBackgroundContext();
    auto second = photo();
    {
        // The hold lasts until the end of this block. The wait for the picture has to come after
        // it, since the lookup cannot run while the queue is held.
        VexloContainer::testing::HeldContext held(*background);
        second->fetch(uuid, background, DownloadPhoto::SizeImage::small);
        EXPECT_FALSE(held.outlived());
        EXPECT_FALSE(second->image.get().has_value());
    }
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return second->image.get().has_value(); }));
    EXPECT_EQ(second->image.get(), first->image.get());
    // Still the one request of the first loader: the delayed picture came from the cache.
    EXPECT_EQ(pictureRequests(), 1U);
}

TEST_F(ImagesTest, AFalsePictureIsNeverCachedAndAFailedTransferIsReported)
{
    const auto path = std::string("/media/classes/") + classUuid + "/thumbnail-small.png";
    LocalService::shared().addFault(
        {{"path", path}, {"status", 200}, {"body", "<html>not a picture</html>"}, {"times", 1}});
    auto loader = photo();
    // The wait below looks for the image being cleared, so there has to be one to clear.
    loader->image = DownloadImage::Bytes("previous");
    loader->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return !loader->image.get().has_value(); }));
    store.runMainLoop();
    // A 200 status does not make a picture: the body is checked before anything is cached.
    EXPECT_FALSE(std::filesystem::exists(cached(DownloadPhoto::SizeImage::small)));

    // An answer with an error status is no picture, not a failure; transfer failures reach the
    // loader as failures (which it logs and never caches).
    VexloHttpFetcher::URLSession::Configuration small;
    // The real thumbnail is longer than 16 bytes, so a session with this cap fails without any
    // fault from the service.
    small.maximumBodySize = 16;
    const auto capped = std::make_shared<VexloHttpFetcher::URLSession>(small);
    const auto address = LocalService::shared().baseUrl() + path;
    struct Case {
        const char* name;
        std::optional<nlohmann::json> fault;
        std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> using_;
        bool fails;
    };
    // The split is between answers and transfers. A 500 or a 404 page is a complete answer, giving
    // an empty value and a normal end, while a dropped connection or a body over the cap ends the
    // stream as a failure.
    const std::vector<Case> cases{
        {"500", nlohmann::json{{"path", path}, {"status", 500}, {"times", 1}}, fetcher, false},
        {"404 page", nlohmann::json{{"path", path}, {"status", 404}, {"body", "<html>Not Found</html>"}, {"times", 1}},
         fetcher, false},
        {"dropped connection", nlohmann::json{{"path", path}, {"drop", true}, {"times", 1}}, fetcher, true},
        {"body over the cap", std::nullopt, capped, true},
    };
    for (const auto& testCase : cases) {
        if (testCase.fault) {
            LocalService::shared().addFault(*testCase.fault);
        }
        // Both variables are declared before the subscription whose callbacks write to them, so
        // they are destroyed after it. An empty optional means that the stream has not ended yet.
        std::optional<bool> failed;
        std::vector<std::optional<DownloadImage::Bytes>> values;
        auto watch =
            DownloadImage::optionalImagePublisher(*testCase.using_, address)
                .sink([&](const Reactive::Completion<VexloHttpFetcher::Error>& end) { failed = end.isFailure(); },
                      [&](const std::optional<DownloadImage::Bytes>& bytes) { values.push_back(bytes); });
        ASSERT_TRUE(testing::pumpUntil(store, [&] { return failed.has_value(); })) << testCase.name;
        EXPECT_EQ(*failed, testCase.fails) << testCase.name;
        if (!testCase.fails) {
            // Exactly one value is expected, and it is an empty optional; an empty list would mean
            // that the stream ended without saying anything.
            EXPECT_EQ(values, std::vector<std::optional<DownloadImage::Bytes>>{std::nullopt}) << testCase.name;
        }
    }
    std::optional<bool> refused;
    auto watch = DownloadImage::imagePublisher(*fetcher, "file:///etc/passwd")
                     .sink([&](const std::optional<DownloadImage::Bytes>& bytes) { refused = !bytes.has_value(); });
    // Checked without pumping the loop: a refused address is answered during the subscription
    // itself, with no picture.
    EXPECT_EQ(refused, true);
}

TEST_F(ImagesTest, AThumbnailThatIsNoPictureEndsWithoutCompletingOrALogLine)
{
    // The thumbnail loader's lines, at the levels it writes them.
    static const auto sink = LogCentral::testing::RecordingSink::installed("Log", LogCentral::LogLevel::info);
    LogCentral::Logger::enableLevel(LogCentral::LogLevel::error);
    // Gives the texts logged by the loader's fetch from index start onwards. The sink is static
    // and keeps lines from earlier work, so callers note the message count before they act. The
    // messages are held in a local variable, so both iterators belong to the same list.
    const auto linesSince = [](std::size_t start) {
        std::vector<std::string> lines;
        const auto messages = sink->messages();
        for (auto message = messages.begin() + static_cast<std::ptrdiff_t>(start); message != messages.end();
             ++message) {
            if (message->function() == "fetch(uuid:backgroundContext:sizeImage:)") {
                lines.push_back(message->text());
            }
        }
        return lines;
    };
    // Answers delivered on the main queue: the value and the end of one answer arrive in one turn,
    // so once the value is handled an end that was going to be handled is already waiting.
    VexloHttpFetcher::URLSession::Configuration onMain;
    onMain.delivery = &store.scheduler;
    const auto session = std::make_shared<VexloHttpFetcher::URLSession>(onMain);

    const auto path = std::string("/media/classes/") + classUuid + "/thumbnail-small.png";
    struct Case {
        const char* name;
        nlohmann::json fault;
    };
    const std::vector<Case> cases{
        {"404 page", {{"path", path}, {"status", 404}, {"body", "<html>Not Found</html>"}, {"times", 1}}},
        {"500", {{"path", path}, {"status", 500}, {"times", 1}}},
        // (A GIF's signature is text, so the service can send it; the trailer never came.)
        {"cut-short body",
         {{"path", path},
          {"status", 200},
          {"body", "GIF89a, its screen and a first block, and no trailer"},
          {"contentType", "image/gif"},
          {"times", 1}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LocalService::shared().addFault(testCase.fault);
        // Taken before the fetch, so that a line logged at any moment of this load is counted.
        const auto start = sink->messages().size();
        auto loader = photo(session);
        loader->image = DownloadImage::Bytes("previous");
        loader->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
        ASSERT_TRUE(testing::pumpUntil(store, [&] { return !loader->image.get().has_value(); }));
        store.runMainLoop();
        // Clearing the image is the only visible effect. The extra run of the loop before this
        // gave a waiting end the chance to log a line.
        EXPECT_EQ(linesSince(start), std::vector<std::string>{}) << "no completion, so no line";
        EXPECT_FALSE(std::filesystem::exists(cached(DownloadPhoto::SizeImage::small)));
    }

    // The same stream for a picture completes once, with its line, after `image` is set.
    const auto start = sink->messages().size();
    auto loader = photo(session);
    loader->fetch(uuid, store.main, DownloadPhoto::SizeImage::small);
    // The line is written after the image is set, so waiting for the line makes the check of the
    // image below certain. Waiting for the image could stop too early.
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return !linesSince(start).empty(); }));
    EXPECT_TRUE(loader->image.get().has_value());
    store.runMainLoop();
    // The loop ran once more before this, so a second completion would show up as a second line.
    EXPECT_EQ(linesSince(start), std::vector<std::string>{"Descargada small"});
}

TEST_F(ImagesTest, AnImageSlotShowsItsLastLoadAndKeepsItsPictureWhenALoadFails)
{
    const auto address = LocalService::shared().baseUrl() + "/media/classes/" + classUuid + "/thumbnail-small.png";
    const auto placeholder = Picture::named("Background_ParQ_iPhone");
    auto slot = std::make_shared<DownloadImage>(placeholder, address, fetcher, Dispatch::DispatchQueue::main());
    EXPECT_EQ(slot->image.get(), placeholder);

    // A second load replaces the first before its answer: only the second one is shown.
    std::vector<Picture> shown;
    // The callback only collects what it is given, so the size of the list tells how many loads
    // reported back.
    const auto show = [&](const Picture& picture) { shown.push_back(picture); };
    slot->loadImage(LocalService::shared().baseUrl() + "/media/missing.png", "logo", show);
    slot->loadImage(address, "logo", show);
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return !shown.empty(); }));
    store.runMainLoop();
    // The first load would have ended in the default picture. One entry shows that its callback
    // was dropped when the second load began.
    ASSERT_EQ(shown.size(), 1U);
    ASSERT_NE(shown.front().data(), nullptr);
    EXPECT_TRUE(DownloadImage::isPicture(*shown.front().data()));

    // A 404 page, an unreachable host and a refused address all show the default picture.
    for (const auto& failing : {LocalService::shared().baseUrl() + "/media/missing.png",
                                std::string("http://127.0.0.1:1/a.png"), std::string("file:///etc/passwd")}) {
        // Emptied on each round, or the wait below would be satisfied by the picture of the round
        // before.
        shown.clear();
        slot->loadImage(failing, "logo", show);
        ASSERT_TRUE(testing::pumpUntil(store, [&] { return !shown.empty(); })) << failing;
        EXPECT_EQ(shown.front(), Picture::named("logo")) << failing;
    }
    // loadImage reports through its callback only; the slot's own image is still the placeholder
    // after four loads had their results shown.
    EXPECT_EQ(slot->image.get(), placeholder);

    // load() fills `image` on a later turn; a failed one keeps it and tells the observers.
    int announced = 0;
    auto watch = slot->objectWillChange.sink([&](const Reactive::Void&) { ++announced; });
    slot->load(address);
    // The slot already holds a named picture, so the wait asks for one that carries bytes and not
    // merely for a value.
    ASSERT_TRUE(testing::pumpUntil(store, [&] { return slot->image.get() && slot->image.get()->data(); }));
    const auto loaded = slot->image.get();
    // The successful load may have announced changes too, so counting starts again for the failed
    // one.
    announced = 0;
    slot->load("file:///etc/passwd");
    // Even a refused address, which needs no network, is announced on a later turn and not inside
    // the call.
    EXPECT_EQ(announced, 0);
    store.runMainLoop();
    EXPECT_GE(announced, 1);
    EXPECT_EQ(slot->image.get(), loaded);

    // Slots are the same when their addresses are.
    const DownloadImage other(std::nullopt, address, fetcher, Dispatch::DispatchQueue::main());
    // This slot has no placeholder and has loaded nothing, yet it equals the other: neither takes
    // part in the comparison.
    EXPECT_TRUE(other == *slot);
    // Equal slots must hash alike, or unordered containers would not find them.
    EXPECT_EQ(std::hash<DownloadImage>{}(other), std::hash<DownloadImage>{}(*slot));
    // The whole address counts, including the query.
    EXPECT_FALSE(DownloadImage(std::nullopt, address + "?v=2", fetcher, Dispatch::DispatchQueue::main()) == *slot);
}

TEST(DownloadImageTest, OnlyHttpsOrLoopbackAddressesAreFetched)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://cdn.vexlo.test/a.png", true},
        {"http://127.0.0.1:8080/media/a.png", true},
        {"http://localhost/a.png", true},
        {"http://127.1.2.3/a.png", true},
        {"http://[::1]:8080/a.png", true},
        {"http://cdn.vexlo.test/a.png", false},
        // Names that only begin like a loopback address are anybody's.
        {"http://127.evil.example/a.png", false},
        {"http://127.0.0.1.evil.example/a.png", false},
        {"http://127.0.0.1evil.example/a.png", false},
        {"file:///etc/passwd", false},
        {"https://cdn.vexlo.test/media/../../secret", false},
        {"https://cdn.vexlo.test/media/%2E%2E/secret", false},
        {"ftp://cdn.vexlo.test/a.png", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases) {
        EXPECT_EQ(DownloadImage::isAllowedAddress(address), allowed) << address;
    }
}

// Writes the lowest byte first, width bytes in all: 4096 gives 00 10 00 00. A value too large for
// the width loses its upper bytes.
std::string littleEndian(std::uint32_t value, int width = 4)
{
    std::string bytes;
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// The same bytes in reverse order: a value of 1 with width 2 gives 00 01. The width has to be
// applied before reversing, or the padding would end up on the wrong side.
std::string bigEndian(std::uint32_t value, int width = 4)
{
    auto bytes = littleEndian(value, width);
    return {bytes.rbegin(), bytes.rend()};
}

TEST(DownloadImageTest, OnlyAWholePictureIsAPicture)
{
    using namespace std::string_literals;
    // The signature, a header chunk of 13 data bytes and the closing IEND chunk, 45 bytes in all.
    // The header's checksum is just the text "crc!", so the check has to accept a picture without
    // verifying checksums. The s suffix keeps the embedded zero bytes, which a plain C string
    // would end at.
    const auto png =
        "\x89PNG\r\n\x1a\n"s + "\0\0\0\rIHDR"s + std::string(13, '\1') + "crc!" + "\0\0\0\0IEND\xAE\x42\x60\x82"s;
    // Starts with the start-of-image marker and ends with FF D9, the end-of-image marker. The
    // filler between them is 7F, so it cannot be taken for a marker.
    const auto jpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s + std::string(20, '\x7F') + "\xFF\xD9"s;
    // The semicolon at the end is the GIF trailer byte, so cutting one byte removes it.
    const auto gif = "GIF89a"s + std::string(7, '\0') + ",pixels;"s;
    // The RIFF size counts what follows it: 4 bytes for WEBP, 4 for the chunk name and 4 for the
    // chunk size make 12.
    const auto webp = "RIFF"s + littleEndian(12) + "WEBPVP8 "s + littleEndian(0);
    // The size field says 30, which is the full length: a 14-byte file header, a 12-byte info
    // header and 4 bytes of pixels. The pixel offset of 26 is the sum of the two headers.
    const auto bmp = "BM"s + littleEndian(30) + littleEndian(0) + littleEndian(26) + littleEndian(12) +
                     std::string(8, '\1') + "\0\0\0\0"s;
    // One directory: a count of 1 in two bytes, a 12-byte entry, and a zero offset that says no
    // other directory follows.
    const auto tiffEntries = littleEndian(1, 2) + std::string(12, '\2') + littleEndian(0);
    // The directory starts at offset 8, right after the header, so the file is 26 bytes long and
    // losing the last byte cuts into the directory.
    const auto tiff = "II*\0"s + littleEndian(8) + tiffEntries;
    const auto motorolaTiff = "MM\0*"s + bigEndian(8) + bigEndian(1, 2) + std::string(12, '\2') + bigEndian(0);
    struct Case {
        const char* name;
        std::string body;
        bool picture;
    };
    // Each format appears whole and cut by its last byte, since a transfer that stops early still
    // has a good signature. Zero padding after a JPEG's end is tolerated. The BMW text shows that
    // two matching letters are not enough, because the bytes after them do not give a fitting
    // size.
    const std::vector<Case> cases{
        {"PNG", png, true},
        {"PNG cut short", png.substr(0, png.size() - 1), false},
        {"PNG signature alone", png.substr(0, 8), false},
        {"JPEG", jpeg, true},
        {"JPEG with zero padding", jpeg + "\0\0"s, true},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() - 1), false},
        {"JPEG signature alone", "\xFF\xD8\xFF\xE0"s, false},
        {"GIF", gif, true},
        {"GIF cut short", gif.substr(0, gif.size() - 1), false},
        {"GIF signature alone", "GIF87a"s, false},
        {"WebP", webp, true},
        {"WebP cut short", webp.substr(0, webp.size() - 1), false},
        {"RIFF of another kind", "RIFF"s + littleEndian(12) + "WAVEfmt "s + littleEndian(0), false},
        {"short RIFF", "RIFF\x10\0\0\0WEB"s, false},
        {"BMP", bmp, true},
        {"BMP cut short", bmp.substr(0, bmp.size() - 1), false},
        {"text that begins like a BMP", "BMW is a car maker, not a picture"s, false},
        {"BM alone", "BM"s, false},
        {"TIFF", tiff, true},
        {"TIFF cut short", tiff.substr(0, tiff.size() - 1), false},
        {"big-endian TIFF", motorolaTiff, true},
        {"TIFF whose directory lies past the end", "II*\0"s + littleEndian(4096) + tiffEntries, false},
        {"TIFF signature alone", "MM\0*"s, false},
        {"an error page", "<html><body>404 Not Found</body></html>"s, false},
        {"nothing", ""s, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DownloadImage::isPicture(testCase.body), testCase.picture) << testCase.name;
    }
}

TEST(CacheServiceTest, CachedPicturesAndTheirFoldersAreTheRidersAlone)
{
    // With this mask ordinary new folders would get mode 755 and files 644, so the stricter modes
    // expected below have to come from the cache itself. The mask belongs to the whole process and
    // is put back at the end.
    const mode_t umaskBefore = ::umask(022);
    VexloContainer::testing::TemporaryFolder home;
    ::setenv("XDG_CACHE_HOME", home.path().c_str(), 1);
    ReadWriteLock lock("cache");
    CacheService::save("A-small", "jpg", "picture", lock);
    // The save is queued and the load waits for it, so the file is in place before its mode is
    // read.
    ASSERT_EQ(CacheService::load("A-small", "jpg", lock), "picture");
    using std::filesystem::perms;
    // Masked to the permission bits, set-id and sticky bits included, so a stray one would fail
    // the comparison.
    const auto modeOf = [](const auto& path) { return std::filesystem::status(path).permissions() & perms::all; };
    EXPECT_EQ(modeOf(home.path() / "VexloDezedoz"), perms::owner_all);
    EXPECT_EQ(modeOf(home.path() / "VexloDezedoz" / "images"), perms::owner_all);
    EXPECT_EQ(modeOf(home.path() / "VexloDezedoz" / "images" / "A-small.jpg"), perms::owner_read | perms::owner_write);
    ::umask(umaskBefore);
}

TEST(CacheServiceTest, FilesStayInsideTheCacheFolderAndCleanUpTouchesNothingElse)
{
    VexloContainer::testing::TemporaryFolder home;
    ::setenv("XDG_CACHE_HOME", home.path().c_str(), 1);
    ReadWriteLock lock("cache");
    EXPECT_EQ(CacheService::load("never", "jpg", lock), std::nullopt);
    CacheService::save("A-small", "jpg", "first", lock);
    CacheService::save("A-small", "jpg", "second", lock);
    // The second save replaces the first, and a load sees the saves queued before it.
    EXPECT_EQ(CacheService::load("A-small", "jpg", lock), "second");
    // Names that climb out, contain a separator, start with a dot or are empty get no file
    // address, and saving under them does nothing.
    for (const auto* hostile : {"../outside", "a/b", ".hidden", "..", ""}) {
        EXPECT_FALSE(CacheService::fileURL(hostile).has_value()) << hostile;
        CacheService::save(hostile, "jpg", "x", lock);
    }
    // The extension becomes part of the path as well, so it is held to the same rule as the name.
    EXPECT_FALSE(CacheService::fileURL("name", "../jpg").has_value());
    (void)CacheService::load("A-small", "jpg", lock); // waits for the queued saves
    // This is where "../outside" would land if it were joined to the images folder unchecked.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VexloDezedoz" / "outside.jpg"));

    std::ofstream(home.path() / "other-program.txt") << "keep";
    std::ofstream(home.path() / "VexloDezedoz" / "settings.txt") << "keep";
    // A folder among the pictures must be removed too, not only plain files.
    std::filesystem::create_directories(home.path() / "VexloDezedoz" / "images" / "folder");
    ASSERT_TRUE(CacheService::removeAllImages());
    // The images folder itself has to survive: is_empty throws for a path that does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(home.path() / "VexloDezedoz" / "images"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / "other-program.txt"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / "VexloDezedoz" / "settings.txt"));
    // Cleaning a folder that is already empty counts as success.
    EXPECT_TRUE(CacheService::removeAllImages());
}

/// A file of the given size and age placed in a real cache folder (sparse, so the bound itself
/// is tested without filling the disk).
struct AgedFile {
    // Without the extension; the helpers below add ".jpg", as the cache does.
    const char* name;
    std::uintmax_t size;
    std::chrono::hours age;
};

// The folder has to exist already, as opening a file does not create its parents.
void place(const std::filesystem::path& folder, const std::vector<AgedFile>& files)
{
    // One reference time for the whole list, so the files differ by exactly their given ages.
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& file : files) {
        const auto path = folder / (std::string(file.name) + ".jpg");
        std::ofstream(path, std::ios::binary) << 'x';
        // Stretches the one-byte file to the wanted length without writing the rest.
        std::filesystem::resize_file(path, file.size);
        // Has to come last, because writing and resizing both set the time to the present.
        std::filesystem::last_write_time(path, now - file.age);
    }
}

/// The folder holds no more than the bound, and of `files` all but `gone`.
void expectKept(const std::filesystem::path& folder, const std::vector<AgedFile>& files,
                const std::vector<const char*>& gone)
{
    // Counts whatever is in the folder, so files saved by the test weigh on the bound as well as
    // those placed beforehand.
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        total += entry.file_size();
    }
    EXPECT_LE(total, CacheService::maximumBytes);
    for (const auto& file : files) {
        // Compared as text: the names are pointers, and comparing those directly would compare
        // addresses.
        const bool went = std::ranges::find_if(gone, [&](const char* name) {
                              return std::string_view(name) == file.name;
                          }) != gone.end();
        // Works in both directions: a file listed as gone must be absent, and one not listed must
        // still be there.
        EXPECT_EQ(std::filesystem::exists(folder / (std::string(file.name) + ".jpg")), !went) << file.name;
    }
}

TEST(CacheServiceTest, PastItsBoundTheLeastRecentlyUsedPicturesGoFirst)
{
    // Files of their given sizes and ages; then the reads, then one small save.
    using namespace std::chrono_literals;
    constexpr std::uintmax_t MiB = 1024 * 1024;
    struct Case {
        const char* name;
        std::vector<AgedFile> files;
        std::vector<const char*> read;
        std::vector<const char*> gone;
    };
    // The sizes sit around 256 MiB, and the save adds 9 bytes. With 130 + 126 MiB that is just
    // enough to push out the oldest. With 150 + 150 + 200 MiB, dropping "older" leaves about 350
    // MiB, so "old" has to go as well.
    const std::vector<Case> cases{
        {"within the bound nothing goes", {{"old", 100 * MiB, 3h}, {"middle", 100 * MiB, 2h}}, {}, {}},
        {"the oldest goes, the newest stays", {{"old", 130 * MiB, 3h}, {"middle", 126 * MiB, 2h}}, {}, {"old"}},
        {"a folder far past the bound loses as many of the oldest as it takes",
         {{"old", 150 * MiB, 3h}, {"older", 150 * MiB, 4h}, {"middle", 200 * MiB, 2h}},
         {},
         {"old", "older"}},
        // Without the read, the small oldest file alone would make room.
        {"a read makes a file recent",
         {{"read", 1000, 3h}, {"middle", 200 * MiB, 2h}, {"recent", 56 * MiB - 1000, 1h}},
         {"read"},
         {"middle"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        VexloContainer::testing::TemporaryFolder home;
        ::setenv("XDG_CACHE_HOME", home.path().c_str(), 1);
        // Asked for only after XDG_CACHE_HOME is set, so that it lies in this case's temporary
        // folder.
        const auto folder = CacheService::directory();
        ASSERT_TRUE(folder.has_value());
        place(*folder, testCase.files);
        ReadWriteLock lock("cache");
        // In the read case the sizes add up to exactly 256 MiB. Loading the 1000-byte file makes
        // it recent, so the 200 MiB file, now the least recently used, is the one removed.
        for (const auto* name : testCase.read) {
            ASSERT_TRUE(CacheService::load(name, "jpg", lock).has_value());
        }
        CacheService::save("newest", "jpg", "a picture", lock);
        EXPECT_EQ(CacheService::load("newest", "jpg", lock), "a picture"); // waits for the save
        expectKept(*folder, testCase.files, testCase.gone);
    }
}

// The folder is listed at the first save only; what comes after (saves, reads, a file saved
// again) is counted as it happens, so the bound and the order of use hold without a listing.
TEST(CacheServiceTest, AfterTheFirstSaveTheBoundFollowsTheSavesAndReads)
{
    using namespace std::chrono_literals;
    constexpr std::uintmax_t MiB = 1024 * 1024;
    struct Step {
        enum class Kind { save, read } kind;
        const char* name;
        // Used by saves only; a read leaves it at 0.
        std::uintmax_t size = 0;
    };
    struct Case {
        const char* name;
        std::vector<AgedFile> files;
        std::vector<Step> steps;
        std::vector<const char*> gone;
    };
    // Three cases start at 255 MiB, so a save of 2 MiB goes past the bound. Saving 3 MiB twice
    // beside 250 MiB makes 253 if counted once but passes the bound if counted twice. After the
    // trimming save about 107 MiB remain, so "later" fits; a total not lowered by the trim would
    // cost "middle" too.
    const std::vector<Case> cases{
        {"a save counts",
         {{"old", 200 * MiB, 3h}, {"middle", 55 * MiB, 2h}},
         {{Step::Kind::save, "late", 2 * MiB}},
         {"old"}},
        {"a read makes a file recent",
         {{"read", 100 * MiB, 3h}, {"middle", 155 * MiB, 2h}},
         {{Step::Kind::read, "read"}, {Step::Kind::save, "late", 2 * MiB}},
         {"middle"}},
        {"a file saved again counts once",
         {{"old", 250 * MiB, 3h}},
         {{Step::Kind::save, "again", 3 * MiB}, {Step::Kind::save, "again", 3 * MiB}},
         {}},
        {"a save after a save that trimmed goes on from there",
         {{"old", 150 * MiB, 3h}, {"middle", 105 * MiB, 2h}},
         {{Step::Kind::save, "late", 2 * MiB}, {Step::Kind::save, "later", 2 * MiB}},
         {"old"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        VexloContainer::testing::TemporaryFolder home;
        ::setenv("XDG_CACHE_HOME", home.path().c_str(), 1);
        const auto folder = CacheService::directory();
        ASSERT_TRUE(folder.has_value());
        place(*folder, testCase.files);
        ReadWriteLock lock("cache");
        // The first save lists the folder, which is within its bound.
        CacheService::save("first", "jpg", "a picture", lock);
        // Waits for the first save, so the folder has been listed before the steps begin and they
        // are covered by the running count alone.
        ASSERT_TRUE(CacheService::load("first", "jpg", lock).has_value());
        for (const auto& step : testCase.steps) {
            if (step.kind == Step::Kind::read) {
                ASSERT_TRUE(CacheService::load(step.name, "jpg", lock).has_value()) << step.name;
            } else {
                // The contents are really this long, unlike the placed files, since the cache
                // writes and counts the bytes it is given.
                CacheService::save(step.name, "jpg", std::string(step.size, 'p'), lock);
            }
        }
        (void)CacheService::load("first", "jpg", lock); // waits for the saves
        expectKept(*folder, testCase.files, testCase.gone);
        // A file that was just saved or read is the most recent one, so trimming must not take it.
        for (const auto& step : testCase.steps) {
            EXPECT_TRUE(std::filesystem::exists(*folder / (std::string(step.name) + ".jpg"))) << step.name;
        }
    }
}

} // namespace
} // namespace VexloDomain
