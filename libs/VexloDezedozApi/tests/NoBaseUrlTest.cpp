/*
 * Runs a request against settings that lack the base URL and checks that it ends in a badURL error
 * whose reason names the key. The failure arrives while sink() is still running, so the test reads
 * it without waiting.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "VexloDezedozApi/ApiDezedoz.h"
#include "VexloDezedozApi/ClientOperations.h"
#include "VexloHttpFetcher/URLSession.h"

namespace VexloDezedozApi {
namespace {

// Nothing is sent and the failure names the missing setting; setting it later is picked up.
TEST(NoBaseUrlTest, RequestsFailWithAClearErrorUntilTheBaseUrlIsSet)
{
    // A fresh in-memory store is made the standard one before the request, so settings of the
    // machine cannot supply a base URL.
    auto defaults = Foundation::UserDefaults::makeInMemory();
    Foundation::UserDefaults::setStandard(defaults);
    const VexloHttpFetcher::Client client(std::make_shared<VexloHttpFetcher::URLSession>());

    std::optional<Error> failure;
    auto subscription = getInstructors(client, "tok", "")
                            .sink(
                                [&](const Reactive::Completion<Error>& completion) {
                                    if (completion.isFailure()) {
                                        failure = completion.error();
                                    }
                                },
                                [](const InstructorListDTO&) {});
    // Refused before anything is sent: the failure is known at once.
    ASSERT_TRUE(failure.has_value());
    const auto* urlError = failure->as<VexloHttpFetcher::URLError>();
    ASSERT_NE(urlError, nullptr);
    EXPECT_EQ(urlError->code, VexloHttpFetcher::URLError::Code::badURL);
    EXPECT_NE(urlError->reason.find("k_BASE_URL"), std::string::npos);
    EXPECT_FALSE(ApiDezedoz::serviceBaseURL().has_value());

    (void)defaults->set("k_BASE_URL", std::string("https://api.vexlo.test"));
    // The value was put into the store after the first lookup had come back empty, so the lookup
    // must read the store again and not keep its earlier answer.
    EXPECT_EQ(ApiDezedoz::serviceBaseURL(), "https://api.vexlo.test");
}

} // namespace
} // namespace VexloDezedozApi
