/*
 * Checks how RequestSender turns its arguments into an HTTP request and how it reports the
 * outcome. CapturingFetcher takes the place of the network: it stores the requests and answers
 * with a fixed body or a given failure. sendWith makes one call and collects the three completion
 * arguments in an Answer, so the tests can compare both the request sent and the result returned.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "RouteShareLib/RequestSender.h"
#include "support/Recorders.h"

namespace RouteShareLib {
namespace {

using nlohmann::json;
using VexloHttpFetcher::URLRequest;

// Keeps each request and answers with a set outcome.
class CapturingFetcher final : public VexloHttpFetcher::HTTPFetcher {
public:
    explicit CapturingFetcher(std::optional<VexloHttpFetcher::Error> failure = std::nullopt)
        : m_failure(std::move(failure))
    {}
    Reactive::AnyPublisher<VexloHttpFetcher::Data, VexloHttpFetcher::Error>
    data(const URLRequest& request) const override
    {
        // Stored before the outcome is chosen, so a request that fails is recorded too.
        m_requests.push_back(request);
        if (m_failure) {
            return Reactive::Fail<VexloHttpFetcher::Data, VexloHttpFetcher::Error>(*m_failure);
        }
        // Just cannot fail, so its failure type has to be set to fit the publisher this method
        // returns.
        return Reactive::Just<VexloHttpFetcher::Data>("[\"GARMIN\"]").setFailureType<VexloHttpFetcher::Error>();
    }
    // mutable because data() is const in the interface but has to record.
    mutable std::vector<URLRequest> m_requests;

private:
    std::optional<VexloHttpFetcher::Error> m_failure;
};

// The completion's arguments as they came; a field stays empty when the sender passed nothing for
// it.
struct Answer {
    std::optional<VexloHttpFetcher::Data> body;
    std::optional<HTTPURLResponse> response;
    std::optional<VexloHttpFetcher::URLError> error;
};

// The completion writes to locals by reference, so the function must wait before it returns.
// "done" is logged after answer is filled, so whoever sees the entry sees the whole answer. The
// RequestSender is a temporary that is gone before the wait starts.
Answer sendWith(const std::shared_ptr<CapturingFetcher>& fetcher, const std::string& base, RequestMethod method,
                const std::string& user, const std::string& token, const std::optional<json>& body,
                ThirdPartiesAvalilableNetworks network)
{
    testing::CallLog done;
    Answer answer;
    RequestSender(fetcher).send(base, method, user, token, body, network, [&](auto data, auto response, auto error) {
        answer = {std::move(data), response, std::move(error)};
        done.add(testing::Call{"done"});
    });
    done.waitFor(1);
    return answer;
}

TEST(RequestSenderTest, AddressesMethodsAndHeaders)
{
    auto fetcher = std::make_shared<CapturingFetcher>();
    using N = ThirdPartiesAvalilableNetworks;
    const auto status =
        sendWith(fetcher, "https://api.vexlo.test", RequestMethod::get, "u1", "T", std::nullopt, N::GARMIN);
    (void)sendWith(fetcher, "https://api.vexlo.test", RequestMethod::get, "u1", "T", std::nullopt, N::STRAVA);
    (void)sendWith(fetcher, "https://api.vexlo.test", RequestMethod::delete_, "u1", "", std::nullopt,
                   N::TRAINING_PEAKS);
    (void)sendWith(fetcher, "https://api.vexlo.test/", RequestMethod::post, "a/../b", "T", json{{"code", "c"}},
                   N::STRAVA);
    (void)sendWith(fetcher, "https://api.vexlo.test", RequestMethod::post, "u1", "T", json{{"bad", "\xff"}}, N::STRAVA);
    // The indexes below follow the order of the calls above. The count of five includes the
    // request whose body could not be written.
    const auto& sent = fetcher->m_requests;
    ASSERT_EQ(sent.size(), 5U);
    EXPECT_EQ(status.body, "[\"GARMIN\"]");
    EXPECT_EQ(status.response->statusCode, 200);

    EXPECT_EQ(sent[0].url.absoluteString(), "https://api.vexlo.test/users/u1/thirdparties");
    // A GET leaves the network out of the address, so GARMIN and STRAVA ask for the same list.
    EXPECT_EQ(sent[1].url, sent[0].url);
    EXPECT_EQ(sent[0].httpMethod, "GET");
    EXPECT_EQ(sent[0].allHTTPHeaderFields().size(), 1U);
    EXPECT_EQ(sent[0].timeoutInterval, std::chrono::seconds(60));

    // Other methods than GET append the network's raw value, which has no underscore although the
    // enumerator does.
    EXPECT_EQ(sent[2].url.absoluteString(), "https://api.vexlo.test/users/u1/thirdparties/TRAININGPEAKS");
    EXPECT_EQ(sent[2].httpMethod, "DELETE");
    // An empty token still gives the header, ending in a space. As it is the single header, a
    // request without body has neither Accept nor Content-Type.
    EXPECT_EQ(sent[2].value("Authorization"), "Bearer ");
    EXPECT_EQ(sent[2].allHTTPHeaderFields().size(), 1U);

    // The base ended in "/", and the path adds its own, hence the double slash at the start. The
    // slashes inside the user id are escaped, so "a/../b" stays one path segment and cannot climb
    // to another address.
    EXPECT_EQ(sent[3].url.percentEncodedPath(), "//users/a%2F..%2Fb/thirdparties/STRAVA");
    EXPECT_EQ(sent[3].httpMethod, "POST");
    EXPECT_EQ(json::parse(*sent[3].httpBody), (json{{"code", "c"}}));
    EXPECT_EQ(sent[3].value("Accept"), "application/json");
    EXPECT_EQ(sent[3].value("Content-Type"), "application/json; charset=UTF-8");

    // A body JSON cannot write goes without body and without its two headers.
    EXPECT_FALSE(sent[4].httpBody);
    EXPECT_FALSE(sent[4].value("Content-Type"));
    EXPECT_FALSE(sent[4].value("Accept"));
}

// Three kinds of failure are told apart: a refusal by the server, a lost connection, and an
// address that cannot be built.
TEST(RequestSenderTest, FailuresComeBackAsStatusOrTransportError)
{
    const auto refused = sendWith(
        std::make_shared<CapturingFetcher>(VexloHttpFetcher::HTTPError::fromResponse(401, R"({"message":"Nope"})")),
        "https://api.vexlo.test", RequestMethod::get, "u1", "T", std::nullopt, ThirdPartiesAvalilableNetworks::STRAVA);
    // An HTTP error from the fetcher comes back as an ordinary response with status and body and
    // with no error, so the caller can read the server's message.
    EXPECT_EQ(refused.response->statusCode, 401);
    EXPECT_EQ(json::parse(*refused.body), (json{{"message", "Nope"}}));
    EXPECT_FALSE(refused.error);

    const VexloHttpFetcher::URLError lost{VexloHttpFetcher::URLError::Code::cannotConnectToHost, "refused", ""};
    const auto transport =
        sendWith(std::make_shared<CapturingFetcher>(lost), "https://api.vexlo.test", RequestMethod::get, "u1", "T",
                 std::nullopt, ThirdPartiesAvalilableNetworks::STRAVA);
    // Without an answer from the server there is no status, and the transport error is passed on
    // unchanged.
    EXPECT_FALSE(transport.response);
    EXPECT_EQ(transport.error, lost);

    auto fetcher = std::make_shared<CapturingFetcher>();
    const auto noAddress = sendWith(fetcher, "not a url", RequestMethod::get, "u1", "T", std::nullopt,
                                    ThirdPartiesAvalilableNetworks::STRAVA);
    // A base that is no URL is refused before the fetcher is asked, yet the completion is still
    // called, here with badURL.
    EXPECT_TRUE(fetcher->m_requests.empty());
    ASSERT_TRUE(noAddress.error);
    EXPECT_EQ(noAddress.error->code, VexloHttpFetcher::URLError::Code::badURL);
}

} // namespace
} // namespace RouteShareLib
