/*
 * Checks how ThirdPartiesNetworksAPI reads answers and which delegate call it makes for them. A
 * ScriptedSender replaces the network and returns one prepared answer, run() performs a single
 * operation with it, and the tables list answers next to the expected outcome. The last tests
 * cover a delegate that has gone away and the plain value conversions.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "RouteShareLib/GetStatusResponse.h"
#include "RouteShareLib/ThirdPartiesNetworksAPI.h"
#include "support/Recorders.h"

namespace RouteShareLib {
namespace {

using testing::ScriptedSender;
using Type = ThirdPartiesNetworksManagerErrorType;
using N = ThirdPartiesAvalilableNetworks;

// Written in upper case on purpose for the test: the status test expects the lower-case form to be
// sent.
const ThirdPartiesNetworksUser kUser("TOKEN", "4D88BCEC-8EC9-5460-B148-4797504B0703");
const VexloHttpFetcher::URLError kLost{VexloHttpFetcher::URLError::Code::networkConnectionLost, "lost", ""};

// Keeps the sender beside the calls so that a test can still inspect the request after the API
// object is gone.
struct Run {
    std::shared_ptr<ScriptedSender> sender;
    std::vector<testing::Call> calls;
};

// Reads the delegate's calls right after the operation without waiting, so it works only with a
// sender that answers before the operation returns. The local delegate pointer must stay until
// then, because the API object does not keep the delegate alive.
template <class Operation>
Run run(ScriptedSender::Answer answer, Operation operation)
{
    auto sender = std::make_shared<ScriptedSender>(std::move(answer));
    ThirdPartiesNetworksAPI api(sender);
    auto delegate = std::make_shared<testing::RecordingApiDelegate>();
    api.setDelegate(delegate);
    operation(api);
    return {sender, delegate->calls()};
}

TEST(ThirdPartiesNetworksAPITest, StatusReading)
{
    struct Case {
        const char* name;
        ScriptedSender::Answer answer;
        N asked;
        // Empty when an error is expected; a case sets either this or error.
        std::optional<bool> connected;
        std::optional<ThridPartiesNetworksManagerError> error;
    };
    // "strava" counts as STRAVA because the list is compared without regard to case. A null ends
    // the reading, so the STRAVA after it is not seen. "TRAINING_PEAKS" does not match, since the
    // raw value is "TRAININGPEAKS". Zero bytes are a parse error, while a missing body is
    // noDataReceived. "unknown" fills in when the server gave no readable message.
    const Case cases[] = {
        {"lower-case match", {"[\"strava\"]", HTTPURLResponse{200}, {}}, N::STRAVA, true, {}},
        {"empty list", {"[]", HTTPURLResponse{200}, {}}, N::STRAVA, false, {}},
        {"nothing after a null", {R"(["GARMIN",null,"STRAVA"])", HTTPURLResponse{200}, {}}, N::STRAVA, false, {}},
        {"raw value", {R"(["TRAINING_PEAKS"])", HTTPURLResponse{200}, {}}, N::TRAINING_PEAKS, false, {}},
        {"object body",
         {R"({"networks":["STRAVA"]})", HTTPURLResponse{200}, {}},
         N::STRAVA,
         {},
         ThridPartiesNetworksManagerError{
             Type::jsonParseError, {}, "unknown", {}, "An error ocurred parsing the received JSON from VEXLO API"}},
        {"zero bytes",
         {"", HTTPURLResponse{200}, {}},
         N::STRAVA,
         {},
         ThridPartiesNetworksManagerError{
             Type::jsonParseError, {}, "unknown", {}, "An error ocurred parsing the received JSON from VEXLO API"}},
        {"no body",
         {std::nullopt, HTTPURLResponse{200}, {}},
         N::STRAVA,
         {},
         ThridPartiesNetworksManagerError{
             Type::noDataReceived, {}, "unknown", {}, "The response from VEXLO API was received without data"}},
        {"refused",
         {R"({"status":401,"message":"Token expired"})", HTTPURLResponse{401}, {}},
         N::STRAVA,
         {},
         ThridPartiesNetworksManagerError{
             Type::vexloApiError, 401, "Token expired", {}, "An error ocurred from VEXLO API"}},
        {"refused, body not JSON",
         {"oops", HTTPURLResponse{500}, {}},
         N::STRAVA,
         {},
         ThridPartiesNetworksManagerError{Type::vexloApiError, 500, "unknown", {}, "An error ocurred from VEXLO API"}},
        {"no answer",
         {std::nullopt, std::nullopt, kLost},
         N::STRAVA,
         {},
         ThridPartiesNetworksManagerError{
             Type::vexloApiError, {}, kLost.description(), kLost, "Malformed response received."}},
    };
    for (const auto& c : cases) {
        const auto result = run(
            c.answer, [&](ThirdPartiesNetworksAPI& api) { api.getStatus("https://api.vexlo.test", kUser, c.asked); });
        // One operation must give exactly one delegate call; the assertion also protects the index
        // below.
        ASSERT_EQ(result.calls.size(), 1U) << c.name;
        EXPECT_EQ(result.calls[0].connected, c.connected) << c.name;
        EXPECT_EQ(result.calls[0].error, c.error) << c.name;
        const auto& sent = result.sender->sent().at(0);
        EXPECT_EQ(sent.method, RequestMethod::get);
        // Lower-cased by the user's constructor, not by the API object.
        EXPECT_EQ(sent.userId, "4d88bcec-8ec9-5460-b148-4797504b0703");
        EXPECT_EQ(sent.token, "TOKEN");
        EXPECT_FALSE(sent.body);
    }
}

// Linking and unlinking judge success by the status: 204 with an empty body passes, where the
// status reading would report a parse error for zero bytes.
TEST(ThirdPartiesNetworksAPITest, LinkReadingReportsTheServersMessage)
{
    struct Case {
        const char* name;
        ScriptedSender::Answer answer;
        bool success;
        std::optional<ThridPartiesNetworksManagerError> error;
    };
    // With no answer the original message is "unknown" here, while getStatus puts the transport
    // error's description in that place.
    const Case cases[] = {
        {"204", {"", HTTPURLResponse{204}, {}}, true, {}},
        {"200", {"{}", HTTPURLResponse{200}, {}}, true, {}},
        {"refused",
         {R"({"message":"Missing authorization code"})", HTTPURLResponse{401}, {}},
         false,
         ThridPartiesNetworksManagerError{
             Type::vexloApiError, 401, "Missing authorization code", {}, "An error ocurred from VEXLO API"}},
        {"no answer",
         {std::nullopt, std::nullopt, kLost},
         false,
         ThridPartiesNetworksManagerError{Type::vexloApiError, {}, "unknown", kLost, "Malformed response received."}},
    };
    for (const auto& c : cases) {
        const auto connect = run(c.answer, [](ThirdPartiesNetworksAPI& api) {
            api.connect("https://api.vexlo.test", "C0DE", kUser, N::STRAVA);
        });
        ASSERT_EQ(connect.calls.size(), 1U) << c.name;
        EXPECT_EQ(connect.calls[0].name, c.success ? "connected" : "connectError") << c.name;
        EXPECT_EQ(connect.calls[0].error, c.error) << c.name;
        // The body carries redirectUri even though it is empty.
        EXPECT_EQ(connect.sender->sent().at(0).body, (nlohmann::json{{"code", "C0DE"}, {"redirectUri", ""}}));
        EXPECT_EQ(connect.sender->sent().at(0).method, RequestMethod::post);

        const auto disconnect = run(
            c.answer, [](ThirdPartiesNetworksAPI& api) { api.disconnect("https://api.vexlo.test", kUser, N::GARMIN); });
        ASSERT_EQ(disconnect.calls.size(), 1U) << c.name;
        EXPECT_EQ(disconnect.calls[0].name, c.success ? "disconnected" : "disconnectError") << c.name;
        // A failed call reports just the error and names no network, so there is nothing to
        // compare.
        if (c.success) {
            EXPECT_EQ(disconnect.calls[0].network, N::GARMIN);
        }
        EXPECT_EQ(disconnect.calls[0].error, c.error) << c.name;
        EXPECT_EQ(disconnect.sender->sent().at(0).method, RequestMethod::delete_);
    }
}

// The delegate is destroyed at the end of the inner block, which works because the API object
// holds it weakly. The request is still sent, and its answer finds nobody to tell.
TEST(ThirdPartiesNetworksAPITest, AnswersAfterTheDelegateWentAreDropped)
{
    auto sender = std::make_shared<ScriptedSender>(ScriptedSender::Answer{"[]", HTTPURLResponse{200}, {}});
    ThirdPartiesNetworksAPI api(sender);
    {
        auto delegate = std::make_shared<testing::RecordingApiDelegate>();
        api.setDelegate(delegate);
    }
    api.getStatus("https://api.vexlo.test", kUser, N::STRAVA);
    EXPECT_EQ(sender->sent().size(), 1U);
}

TEST(NetworkValuesTest, RawValuesAndUser)
{
    EXPECT_EQ(rawValue(N::TRAINING_PEAKS), "TRAININGPEAKS");
    EXPECT_EQ(networkFromRawValue("GARMIN"), N::GARMIN);
    // This conversion is strict about case, unlike the comparison used for the status list.
    EXPECT_FALSE(networkFromRawValue("garmin"));
    EXPECT_FALSE(networkFromRawValue("TRAINING_PEAKS"));
    EXPECT_EQ(kUser.token, "TOKEN");
    EXPECT_STREQ(toString(Type::unknown), "unknown");
    // An object is valid JSON but not the expected list, so nothing is read.
    EXPECT_FALSE(GetStatusResponse::read("{}"));
}

} // namespace
} // namespace RouteShareLib
