/*
 * Runs the version check and the legal index download over real HTTP against a local service, in
 * success and in failure. The tests inject faults into that service by path and then look at what
 * reaches the caller. Version checks are awaited directly, while the downloader publishes its
 * model and error on a virtual main queue that the test has to pump. One service instance is
 * shared by all tests here, so its faults must be cleared between uses.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Settings/ControlOfVersionService.h"
#include "Settings/MarkdownDownlaoder.h"
#include "TestSupport/Await.h"
#include "TestSupport/LocalService.h"
#include "VexloHttpFetcher/URLSession.h"

namespace VexloSettings {
namespace {

/// The version check and the legal texts' download against the local service, which publishes
/// version 0.1.0 and an index of two documents in two languages.
class SettingsServiceTest : public ::testing::Test {
protected:
    // The service outlives each test, so a fault left behind would break the next one.
    void TearDown() override { service().clearFaults(); }

    // The function-local static is made at first use and kept until the process ends, together
    // with its recorded requests.
    static TestSupport::LocalService& service()
    {
        static TestSupport::LocalService instance;
        return instance;
    }

    // Callers use the returned service as a temporary. It lives to the end of the full expression,
    // so it outlasts an await written around it.
    [[nodiscard]] ControlOfVersionService versionService() const
    {
        return ControlOfVersionService(session,
                                       ControlOfVersionService::versionURL(service().baseUrl() + "/api/v1.0/"));
    }

    /// A downloader whose results are applied on the virtual main queue.
    std::shared_ptr<MarkdownDownlaoder> downloader()
    {
        return std::make_shared<MarkdownDownlaoder>(session, Foundation::Url::parse(service().baseUrl() + "/").value(),
                                                    main);
    }

    /// Runs the main queue until `done` holds; the answers come from the transport's thread.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // The limit is measured on the real clock, because the answer comes from another thread
        // and virtual time says nothing about that wait. After a timeout done() is asked once
        // more, so a result that lands at the last moment still counts.
        const auto deadline = std::chrono::steady_clock::now() + TestSupport::kEventBound;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            main.runUntilIdle();
            std::this_thread::yield();
        }
        return done();
    }

    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<const VexloHttpFetcher::URLSession> session = std::make_shared<VexloHttpFetcher::URLSession>();
};

TEST_F(SettingsServiceTest, VersionCheckComparesThePublishedVersion)
{
    // 0.1.0 against 0.0.9 is decided by the second part, 1 over 0; the 9 does not count.
    const auto older = TestSupport::await(*versionService().checkVersion("0.0.9"));
    EXPECT_EQ(older.values, std::vector{true}) << "0.1 is published over 0.0";
    EXPECT_TRUE(older.finished);
    const auto same = TestSupport::await(*versionService().checkVersion("0.1.0"));
    EXPECT_EQ(same.values, std::vector{false});
    const auto requests = service().recorded();
    // back() on an empty list is undefined, so the test stops here if nothing was recorded. Only
    // the last request is examined, since earlier tests may have left theirs in the shared
    // service.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().at("path"), "/api/v1.0/software/VANTOSA_IOS");
}

TEST_F(SettingsServiceTest, VersionCheckFailures)
{
    struct Case {
        nlohmann::json fault;
        const char* what;
        std::function<bool(const VexloHttpFetcher::Error&)> expected;
    };
    // The 400 case carries a usable version on purpose of the test: the status must win over the
    // body. The lambdas take const auto&, which makes the error's type dependent, so the member
    // template as needs the template keyword.
    const Case cases[] = {
        {{{"status", 400}, {"body", {{"version", "9.0"}}}},
         "a status above 399, whatever the body",
         [](const auto& error) { return error.httpStatusCode() == 400; }},
        {{{"status", 200}, {"body", {{"type", "VANTOSA_IOS"}}}},
         "a body without a version",
         [](const auto& error) { return error.template as<VexloHttpFetcher::DecodingError>() != nullptr; }},
        {{{"malformedJson", true}},
         "a body that is no JSON",
         [](const auto& error) { return error.template as<VexloHttpFetcher::DecodingError>() != nullptr; }},
        {{{"drop", true}},
         "no answer",
         [](const auto& error) { return error.template as<VexloHttpFetcher::URLError>() != nullptr; }},
    };
    for (const auto& c : cases) {
        // Faults from the case before are dropped first, so that each case meets only its own.
        service().clearFaults();
        auto fault = c.fault;
        fault["path"] = "/api/v1.0/software/*";
        service().addFault(fault);
        // Without a fault 0.0.1 would yield true against the published 0.1.0, so an empty value
        // list shows that the failure let no result through.
        const auto outcome = TestSupport::await(*versionService().checkVersion("0.0.1"));
        EXPECT_TRUE(outcome.values.empty()) << c.what;
        ASSERT_TRUE(outcome.error) << c.what;
        EXPECT_TRUE(c.expected(*outcome.error)) << c.what << ": " << outcome.error->localizedDescription();
    }
}

TEST_F(SettingsServiceTest, LegalIndexIsDecoded)
{
    auto legal = downloader();
    legal->download();
    // Waiting for either outcome lets a failed download show its own error on the next line
    // instead of running into the time limit.
    ASSERT_TRUE(pumpUntil([&] { return legal->model.get() || legal->error.get(); }));
    ASSERT_TRUE(legal->model.get()) << legal->error.get()->localizedDescription();
    const auto& model = *legal->model.get();
    ASSERT_EQ(model.privacy.size(), 2U);
    EXPECT_EQ(model.privacy[0].languageCode, "en");
    EXPECT_EQ(model.generalConditions.size(), 2U);
    EXPECT_FALSE(legal->error.get());
}

TEST_F(SettingsServiceTest, LegalDownloadFailuresKeepTheLastIndex)
{
    struct Case {
        nlohmann::json fault;
        const char* what;
        bool decoding;
    };
    // The 404 page is expected to fail as a decoding error, unlike the version check, where a
    // status above 399 is an error of its own. Only the dropped connection is not a decoding
    // failure.
    const Case cases[] = {
        {{{"status", 404}, {"body", "<html>Not found</html>"}}, "an error page", true},
        {{{"status", 200}, {"body", {{"privacy", nlohmann::json::array()}}}}, "no generalConditions", true},
        {{{"status", 200},
          {"body", {{"privacy", {{{"languageCode", "en"}}}}, {"generalConditions", nlohmann::json::array()}}}},
         "one entry without markdown",
         true},
        {{{"malformedJson", true}}, "garbage", true},
        {{{"drop", true}}, "no answer", false},
    };
    // One healthy download comes first, so there is an index that the failures below could wrongly
    // replace.
    auto legal = downloader();
    legal->download();
    ASSERT_TRUE(pumpUntil([&] { return legal->model.get().has_value(); }));
    const auto first = *legal->model.get();
    for (const auto& c : cases) {
        service().clearFaults();
        auto fault = c.fault;
        fault["path"] = "/legal/legal.json";
        service().addFault(fault);
        // The error of the previous case would otherwise satisfy the wait below at once, before
        // this download has answered.
        legal->error = std::nullopt;
        legal->download();
        ASSERT_TRUE(pumpUntil([&] { return legal->error.get().has_value(); })) << c.what;
        EXPECT_EQ(legal->error.get()->as<VexloHttpFetcher::DecodingError>() != nullptr, c.decoding)
            << c.what << ": " << legal->error.get()->localizedDescription();
        EXPECT_EQ(legal->model.get(), first) << c.what << " keeps the index decoded before";
    }
    service().clearFaults();
    // The empty privacy list sets this answer apart from the first index, which makes it possible
    // to wait for the new model. The error is not reset here, so the one from the last failed case
    // is still present at the end.
    service().addFault(
        {{"path", "/legal/legal.json"},
         {"status", 200},
         {"body",
          {{"privacy", nlohmann::json::array()}, {"generalConditions", nlohmann::json::array()}, {"extra", 1}}}});
    legal->download();
    ASSERT_TRUE(pumpUntil([&] { return legal->model.get() && legal->model.get()->privacy.empty(); }));
    EXPECT_TRUE(legal->error.get()) << "a success leaves the earlier failure";
}

} // namespace
} // namespace VexloSettings
