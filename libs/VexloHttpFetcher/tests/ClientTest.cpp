/*
 * Drives `Client` through a real `URLSession` against a server on loopback, and checks the values,
 * the errors and what was sent. Some handlers note the request in `m_seen`, under its mutex
 * because they run on the server's threads, and the tests read it back under the same lock.
 * Requests to "/slow" are held until `m_server.release()`, which lets a test keep connections busy
 * for as long as it needs. Reachability is tested without a server, with a fetcher that only
 * counts its calls.
 */
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Reactive/Just.h"
#include "TestSupport/Await.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/LoopbackServer.h"
#include "support/Records.h"
#include "support/TestResource.h"

namespace VexloHttpFetcher {
namespace {

using testing::ClassRecord;
using testing::LoopbackServer;
using testing::TestResource;
using TestSupport::await;

// The answer that decodes as a `ClassRecord`. Its `createdAt` is in milliseconds: 1700000000000
// stands for the 1700000000 seconds expected below.
constexpr const char* kRecord =
    R"({"uuid":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","title":"Climb","duration":2700,"zone":3,)"
    R"("createdAt":1700000000000,"blocks":[]})";

// What the `record` handler saw. The single fields hold the latest request and `paths` holds all
// of them in order of arrival. Handlers such as "/ok" and "/slow" do not write here, so an empty
// `path` means that no recorded route was reached.
struct Seen {
    std::mutex mutex;
    std::string method;
    std::string authorization;
    std::string accept;
    std::string contentType;
    // The number of Content-Type fields in the request, as reading the value alone would not show
    // a second one.
    std::size_t contentTypes = 0;
    std::string body;
    std::string path;
    std::vector<std::string> paths;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& server = m_server.server();
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kRecord, "application/json");
        });
        server.Get("/range-end", [](const httplib::Request&, httplib::Response& res) {
            // The highest status that the session still takes as success; it makes an `HTTPError`
            // of anything below 200 or above 399.
            res.status = 399;
            res.set_content(kRecord, "application/json");
        });
        server.Get("/no-content", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.Get("/json-error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            res.set_content(R"({"error":"invalid_grant"})", "application/json");
        });
        server.Get("/html-error", [](const httplib::Request&, httplib::Response& res) {
            // A body that is no JSON, to see what the error carries when it cannot be parsed.
            res.status = 400;
            res.set_content("<html><body>Bad Request</body></html>", "text/html");
        });
        server.Get("/string-error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("\"oops\"", "application/json");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until a test calls `release()`, so the connection stays in use
            // meanwhile.
            m_server.waitForRelease();
            res.set_content(kRecord, "application/json");
        });
        const auto record = [this](const httplib::Request& req, httplib::Response& res) {
            const std::scoped_lock lock(m_seen.mutex);
            m_seen.method = req.method;
            m_seen.path = req.target; // as sent, before the server decodes it
            m_seen.paths.push_back(req.target);
            m_seen.authorization = req.get_header_value("Authorization");
            m_seen.accept = req.get_header_value("Accept");
            m_seen.contentType = req.get_header_value("Content-type");
            m_seen.contentTypes = req.get_header_value_count("Content-Type");
            m_seen.body = req.body;
            res.set_content(kRecord, "application/json");
        };
        // A pattern, so tests can put any text after "/users/" and tell their requests apart by
        // path.
        server.Get(R"(/users/.+)", record);
        server.Post("/echo", record);
        server.Patch("/echo", record);
        m_server.start();
    }

    TestResource resource(std::string path, std::optional<std::string> token = std::nullopt) const
    {
        TestResource r;
        r.baseValue = m_server.baseUrl();
        r.pathValue = std::move(path);
        r.tokenValue = std::move(token);
        return r;
    }

    // `path` needs its leading "/" and must give a URL that parses, since the result is used
    // without a check. The `resource` helper takes its paths without the slash, as the base and
    // path are joined for it.
    URLRequest request(const std::string& path, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        URLRequest r(*Foundation::Url::parse(m_server.baseUrl() + path));
        r.timeoutInterval = timeout;
        return r;
    }

    LoopbackServer m_server;
    Seen m_seen;
    // Uses the default configuration. Tests that depend on a connection limit make a session of
    // their own.
    std::shared_ptr<URLSession> m_session = std::make_shared<URLSession>();
    // Built from `m_session`, so it must be declared after it. It shares ownership, so the session
    // ends only when both have let go of it.
    Client m_client{m_session};
};

TEST_F(ClientTest, LoopbackRoundTripReturnsADecodedRecord)
{
    // The path holds a slash that is already escaped. Escaped once more it would arrive as
    // "/users/a%252Fb", and unescaped it would be two segments.
    const auto outcome = await(m_client.getObject<ClassRecord>(resource("users/a%2Fb", "tok")));
    ASSERT_FALSE(outcome.error.has_value()) << outcome.error->localizedDescription();
    ASSERT_EQ(outcome.values.size(), 1U);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.values[0].title, "Climb");
    EXPECT_EQ(outcome.values[0].createdAt, Date(std::chrono::seconds(1700000000)));
    const std::scoped_lock lock(m_seen.mutex);
    EXPECT_EQ(m_seen.method, "GET");
    EXPECT_EQ(m_seen.path, "/users/a%2Fb"); // one segment, as encoded by the caller
    EXPECT_EQ(m_seen.authorization, "Bearer tok");
    EXPECT_EQ(m_seen.accept, "application/json");
}

// Separates three results: a status from 200 to 399 gives a value, a good status with an unfitting
// body gives a `DecodingError`, and any other status gives an `HTTPError` with the parsed body.
TEST_F(ClientTest, StatusHandling)
{
    {
        SCOPED_TRACE("2xx");
        const auto outcome = await(m_client.getObject<ClassRecord>(resource("ok")));
        ASSERT_EQ(outcome.values.size(), 1U);
        EXPECT_TRUE(outcome.finished);
    }
    {
        SCOPED_TRACE("399 still succeeds");
        // Goes through the overload that takes a finished `URLRequest`, where the block before
        // uses a resource.
        const auto outcome = await(m_client.getObject<ClassRecord>(request("/range-end")));
        ASSERT_EQ(outcome.values.size(), 1U);
    }
    {
        SCOPED_TRACE("204 with an empty body succeeds for getEmpty");
        const auto outcome = await(m_client.getEmpty(resource("no-content")));
        EXPECT_EQ(outcome.values.size(), 1U);
        EXPECT_TRUE(outcome.finished);
    }
    {
        SCOPED_TRACE("204 fails to decode as an object");
        // The transfer itself succeeds, so this is no `HTTPError`. The empty body is not valid
        // JSON, which is why the kind is `dataCorrupted`.
        const auto outcome = await(m_client.getObject<ClassRecord>(resource("no-content")));
        ASSERT_TRUE(outcome.error.has_value());
        ASSERT_NE(outcome.error->as<DecodingError>(), nullptr);
        EXPECT_EQ(outcome.error->as<DecodingError>()->kind, DecodingError::Kind::dataCorrupted);
    }
    {
        SCOPED_TRACE("an object is not a list");
        // The body is valid JSON but holds one object where an array is wanted, hence
        // `typeMismatch` and not `dataCorrupted`.
        const auto outcome = await(m_client.getObjects<ClassRecord>(resource("ok")));
        ASSERT_TRUE(outcome.error.has_value());
        ASSERT_NE(outcome.error->as<DecodingError>(), nullptr);
        EXPECT_EQ(outcome.error->as<DecodingError>()->kind, DecodingError::Kind::typeMismatch);
    }
    // The bodies cover three cases: a JSON object is kept as it is, HTML is replaced by an object
    // saying "Unknown error", and a bare JSON string is valid JSON and stays the text "oops".
    const struct {
        const char* path;
        int status;
        nlohmann::json jsonData;
    } errors[] = {
        {"json-error", 400, {{"error", "invalid_grant"}}},
        {"html-error", 400, {{"error", "Unknown error"}}},
        {"string-error", 500, "oops"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.path);
        // `getEmpty` also succeeds on an empty body, so the failure here comes from the status and
        // not from decoding.
        const auto outcome = await(m_client.getEmpty(resource(e.path)));
        EXPECT_TRUE(outcome.values.empty());
        ASSERT_TRUE(outcome.error.has_value());
        const auto* http = outcome.error->as<HTTPError>();
        // Stops the test before `http` is used, as `as` gives null when the error is of another
        // kind.
        ASSERT_NE(http, nullptr) << outcome.error->localizedDescription();
        EXPECT_EQ(http->code(), e.status);
        EXPECT_EQ(http->jsonData(), e.jsonData);
        EXPECT_EQ(http->domain(), HTTPError::errorDomain);
    }
}

// Checks what `Resource::request` puts on the wire. Each body type is sent with and without a
// token, and the content type must be the same both times, because the two cases are set in
// different branches.
TEST_F(ClientTest, SendsMethodHeadersAndBody)
{
    // Builds a resource for "/echo", which the server knows only for POST and PATCH, so other
    // methods would not reach the recorder.
    const auto made = [this](Method method, TypeBody body, nlohmann::json parameters,
                             std::optional<std::string> token) {
        auto r = resource("echo", std::move(token));
        r.methodValue = method;
        r.bodyValue = body;
        r.parametersValue = std::move(parameters);
        return r;
    };
    // The expected bodies are exact texts. JSON is written over several lines with an indent of
    // two spaces, and a form writes the space in "a b" as "%20", not as "+".
    const struct {
        const char* name;
        TestResource resource;
        std::string method;
        std::string contentType;
        std::string body;
    } cases[] = {
        {"JSON with token", made(Method::POST, TypeBody::JSON, {{"weight", 70}}, "tok"), "POST",
         "application/json; charset=UTF-8", "{\n  \"weight\": 70\n}"},
        {"JSON without token", made(Method::POST, TypeBody::JSON, {{"weight", 70}}, std::nullopt), "POST",
         "application/json; charset=UTF-8", "{\n  \"weight\": 70\n}"},
        {"form with token", made(Method::PATCH, TypeBody::SERIAL, {{"name", "a b"}}, "tok"), "PATCH",
         "application/x-www-form-urlencoded", "name=a%20b"},
        {"form without token", made(Method::PATCH, TypeBody::SERIAL, {{"name", "a b"}}, std::nullopt), "PATCH",
         "application/x-www-form-urlencoded", "name=a%20b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(await(m_client.getObject<ClassRecord>(c.resource)).values.size(), 1U);
        // Taken only after the answer has arrived and dropped at the end of each round. The
        // handler needs the same mutex, so holding it into the next request would block the
        // server.
        const std::scoped_lock lock(m_seen.mutex);
        EXPECT_EQ(m_seen.method, c.method);
        EXPECT_EQ(m_seen.contentType, c.contentType);
        EXPECT_EQ(m_seen.body, c.body);
    }
}

// Covers requests that bypass `Resource`, so only the session can add a type. Without one, libcurl
// would label the body as a form.
TEST_F(ClientTest, HandBuiltBodyAlwaysCarriesOneContentType)
{
    const struct {
        const char* name;
        std::optional<std::pair<std::string, std::string>> header;
        std::string expected;
    } cases[] = {
        {"no type set goes as opaque bytes", std::nullopt, "application/octet-stream"},
        {"a type set is sent as it is", std::pair<std::string, std::string>{"Content-Type", "text/csv"}, "text/csv"},
        {"a type under another spelling is not doubled",
         std::pair<std::string, std::string>{"content-TYPE", "application/json"}, "application/json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sent = request("/echo");
        sent.httpMethod = "POST";
        sent.httpBody = Data("a,b");
        // Left out for the first case, so the session has to add "application/octet-stream"
        // itself.
        if (c.header) {
            sent.setValue(c.header->second, c.header->first);
        }
        ASSERT_EQ(await(m_client.getObject<ClassRecord>(sent)).values.size(), 1U);
        const std::scoped_lock lock(m_seen.mutex);
        EXPECT_EQ(m_seen.contentType, c.expected);
        // In the third case the session must find "content-TYPE" when it looks for "Content-Type".
        // A comparison that minds case would add a second field and make this 2.
        EXPECT_EQ(m_seen.contentTypes, 1U);
        EXPECT_EQ(m_seen.body, "a,b");
    }
}

// Each case must end in a `URLError` with its own code. The first three fail during the transfer
// and take their code from libcurl's result, while the last two are refused by the session before
// a transfer is made.
TEST_F(ClientTest, TransportFailuresAreUrlErrors)
{
    testing::DroppingServer dropping;
    // The timeout case gives the request 200 milliseconds on a route that does not answer until
    // released, so only its own limit can end it.
    const struct {
        const char* name;
        URLRequest request;
        URLError::Code code;
    } cases[] = {
        {"dropped connection", URLRequest(*Foundation::Url::parse(dropping.baseUrl() + "/x")),
         URLError::Code::networkConnectionLost},
        {"nothing listens",
         URLRequest(*Foundation::Url::parse("http://127.0.0.1:" + std::to_string(testing::closedLoopbackPort()))),
         URLError::Code::cannotConnectToHost},
        {"timeout", request("/slow", std::chrono::milliseconds(200)), URLError::Code::timedOut},
        {"plain http beyond loopback", URLRequest(*Foundation::Url::parse("http://192.0.2.1/x")),
         URLError::Code::unsupportedURL},
        {"other schemes", URLRequest(*Foundation::Url::parse("ftp://127.0.0.1/x")), URLError::Code::unsupportedURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = await(m_client.getObject<ClassRecord>(c.request));
        ASSERT_TRUE(outcome.error.has_value());
        const auto* transport = outcome.error->as<URLError>();
        ASSERT_NE(transport, nullptr) << outcome.error->localizedDescription();
        EXPECT_EQ(transport->code, c.code) << transport->description();
    }
    // Comes after the loop on purpose: released earlier, "/slow" would answer in time and the
    // timeout case would succeed.
    m_server.release();
}

// A request that waits for one of its host's connections starts its time limit when it is sent:
// behind two requests the server holds until their own limits end, a request whose limit is
// shorter than its wait still gets its answer. Its limit spent in the queue, it failed "after 0
// milliseconds" the moment it could start.
TEST_F(ClientTest, ARequestQueuedBehindSlowOnesGetsItsWholeTimeLimit)
{
    URLSession::Configuration configuration;
    // Equal to the number of slow requests below, so they take up every connection and the third
    // request has to wait.
    configuration.maximumConnectionsPerHost = 2;
    const auto session = std::make_shared<URLSession>(configuration);
    const Client client(session);
    std::mutex mutex;
    std::condition_variable done;
    std::vector<Error> slowFailures;
    std::vector<Reactive::AnyCancellable> slow;
    for (int i = 0; i < 2; ++i) {
        // `sink` sends the request at once. Each gets 1000 milliseconds, and `slow` keeps the
        // subscriptions while the test waits for them.
        slow.push_back(client.getObject<ClassRecord>(request("/slow", std::chrono::milliseconds(1000)))
                           .sink(
                               [&](const Reactive::Completion<Error>& completion) {
                                   // Completions arrive on the delivery scheduler's threads, so
                                   // the list is shared with the test's thread and needs the lock.
                                   const std::scoped_lock lock(mutex);
                                   if (completion.isFailure()) {
                                       slowFailures.push_back(completion.error());
                                   }
                                   done.notify_all();
                               },
                               [](const ClassRecord&) {}));
    }
    // Waits about 1000 milliseconds for a connection, twice its own limit of 500. Counted from the
    // subscription the limit would run out halfway through the wait; counted from sending, "/ok"
    // has the full 500 to answer.
    const auto queued = await(client.getObject<ClassRecord>(request("/ok", std::chrono::milliseconds(500))));
    ASSERT_FALSE(queued.error.has_value()) << queued.error->localizedDescription();
    EXPECT_EQ(queued.values.size(), 1U);
    {
        // The held requests ended by their own limits, which is what freed the connections.
        std::unique_lock lock(mutex);
        // The predicate is checked before waiting, so completions that came in earlier are not
        // missed. The result is ignored because the next line asserts the count.
        done.wait_for(lock, TestSupport::kEventBound, [&] { return slowFailures.size() == 2; });
        ASSERT_EQ(slowFailures.size(), 2U);
        for (const auto& failure : slowFailures) {
            ASSERT_NE(failure.as<URLError>(), nullptr);
            EXPECT_EQ(failure.as<URLError>()->code, URLError::Code::timedOut);
        }
    }
    m_server.release();
}

// Takes the request by value and returns the changed copy, so a priority can be set inside a call.
URLRequest withPriority(URLRequest request, URLRequest::Priority priority)
{
    request.priority = priority;
    return request;
}

// Pictures never hold up the rider's requests: however many of them a host's connections are busy
// with, one connection is left for a request of normal priority, and among the requests that
// wait, those of normal priority go first.
TEST_F(ClientTest, LowPriorityRequestsLeaveAConnectionAndWaitBehindTheOthers)
{
    URLSession::Configuration configuration;
    // With a limit of 2, low priority may use 2 - 1 = 1 connection. The first picture takes it,
    // the second waits although a connection is free, and the document gets that one.
    configuration.maximumConnectionsPerHost = 2;
    const Client client(std::make_shared<URLSession>(configuration));
    std::atomic<int> picturesDone{0};
    std::vector<Reactive::AnyCancellable> pictures;
    for (int i = 0; i < 2; ++i) {
        pictures.push_back(
            client.getObject<ClassRecord>(withPriority(request("/slow"), URLRequest::Priority::low))
                .sink([&](const Reactive::Completion<Error>&) { ++picturesDone; }, [](const ClassRecord&) {}));
    }
    const auto document = await(client.getObject<ClassRecord>(request("/ok")));
    EXPECT_EQ(document.values.size(), 1U);
    // Nothing has been released yet, so a count above 0 would mean that a picture ended before the
    // document was answered.
    EXPECT_EQ(picturesDone, 0) << "the document waited for the pictures";

    // A limit of 1 leaves no connection to keep back, so low priority may use it too. This part
    // therefore tests only the order of the queue. The first session keeps its own copy of the
    // configuration and is not affected.
    configuration.maximumConnectionsPerHost = 1;
    const Client single(std::make_shared<URLSession>(configuration));
    // Takes the only connection, so that both requests below have to queue.
    auto held = single.getObject<ClassRecord>(request("/slow"))
                    .sink([](const Reactive::Completion<Error>&) {}, [](const ClassRecord&) {});
    auto picture = single.getObject<ClassRecord>(withPriority(request("/users/picture"), URLRequest::Priority::low));
    auto asked = single.getObject<ClassRecord>(request("/users/document"));
    std::mutex mutex;
    std::condition_variable done;
    int answered = 0;
    std::vector<Reactive::AnyCancellable> waiting;
    // The picture is subscribed first. Served in order of arrival it would be sent first, so the
    // opposite order at the end shows that priority decided.
    for (const auto* publisher : {&picture, &asked}) {
        waiting.push_back(publisher->sink(
            [&](const Reactive::Completion<Error>&) {
                const std::scoped_lock lock(mutex);
                ++answered;
                done.notify_all();
            },
            [](const ClassRecord&) {}));
    }
    // Frees the connection only after both requests were handed to the session; with one
    // connection they are then sent one after the other.
    m_server.release();
    std::unique_lock lock(mutex);
    done.wait_for(lock, TestSupport::kEventBound, [&] { return answered == 2; });
    ASSERT_EQ(answered, 2);
    const std::scoped_lock seen(m_seen.mutex);
    // Holds exactly two paths, because the "/slow" and "/ok" requests made earlier are not
    // recorded.
    EXPECT_EQ(m_seen.paths, (std::vector<std::string>{"/users/document", "/users/picture"}));
}

// A request cancelled while it waits for a connection is never sent, and the one behind it is.
TEST_F(ClientTest, ARequestCancelledWhileItWaitsIsNeverSent)
{
    URLSession::Configuration configuration;
    configuration.maximumConnectionsPerHost = 1;
    const auto session = std::make_shared<URLSession>(configuration);
    const Client client(session);
    // Occupies the single connection, so the next request cannot be sent before it is cancelled.
    auto held = client.getObject<ClassRecord>(request("/slow"))
                    .sink([](const Reactive::Completion<Error>&) {}, [](const ClassRecord&) {});
    auto waiting = client.getObject<ClassRecord>(request("/users/never-sent"))
                       .sink([](const Reactive::Completion<Error>&) {}, [](const ClassRecord&) {});
    // Must come before `release()`: once the connection is free, the waiting request could be sent
    // before the cancellation reaches the session.
    waiting.cancel();
    auto next = client.getObject<ClassRecord>(request("/ok"));
    m_server.release();
    // An answer here shows that the cancelled request did not keep the connection or block the
    // queue.
    EXPECT_EQ(await(next).values.size(), 1U);
    const std::scoped_lock lock(m_seen.mutex);
    // "/users/never-sent" is a recorded route while "/slow" and "/ok" are not. With one connection
    // it would have gone out before the request just answered, so its path would be here by now.
    EXPECT_EQ(m_seen.path, "");
}

// The base does not parse, so `makeRequestUrl` fails and no `URLRequest` exists. The caller gets
// the error as a failed completion, in the same way as a transport error.
TEST_F(ClientTest, ResourceWithABadBaseUrlFailsWithoutSending)
{
    auto bad = resource("x");
    bad.baseValue = "not a url";
    const auto outcome = await(m_client.getEmpty(bad));
    ASSERT_TRUE(outcome.error.has_value());
    ASSERT_NE(outcome.error->as<URLError>(), nullptr);
    EXPECT_EQ(outcome.error->as<URLError>()->code, URLError::Code::badURL);
}

// Counts requests and answers each with an empty JSON object at once.
class CountingFetcher final : public HTTPFetcher {
public:
    Reactive::AnyPublisher<Data, Error> data(const URLRequest&) const override
    {
        // Counts when a publisher is asked for, not when it is subscribed to, so even preparing a
        // request would show.
        ++calls;
        return Reactive::Just(Data("{}")).setFailureType<Error>();
    }
    // `mutable` because `data` is const in the interface.
    mutable std::atomic<int> calls{0};
};

// Checks that the client asks for the network's status before it uses the fetcher, and that only
// `unreachable` stops a request. The counter tells a refusal by the client from a failure of the
// fetcher.
TEST(ClientReachabilityTest, UnreachableNetworkFailsWithoutSendingExceptToLoopback)
{
    auto fetcher = std::make_shared<CountingFetcher>();
    auto reachability = std::make_shared<ManualReachability>(NetworkStatus::unreachable);
    const Client client(fetcher, reachability);

    // Keeps the default base address of `TestResource`, and the test depends on that not being
    // loopback.
    TestResource remote;
    remote.pathValue = "users";
    const auto refused = await(client.getEmpty(remote));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_TRUE(refused.error->isNoReachability());
    EXPECT_EQ(fetcher->calls, 0);
    // An unreachable network is reported as an error here, not as the value false.
    EXPECT_TRUE(await(client.connectedToNetwork()).error->isNoReachability());

    TestResource loopback = remote;
    // Loopback needs no network, so the same resource goes through although the status is still
    // `unreachable`.
    loopback.baseValue = "http://localhost:8080";
    EXPECT_TRUE(await(client.getEmpty(loopback)).finished);
    EXPECT_EQ(fetcher->calls, 1);

    // `unknown` is treated like `reachable`: when the state cannot be told, the request is tried.
    for (const auto status : {NetworkStatus::unknown, NetworkStatus::reachable}) {
        reachability->setStatus(status);
        const auto connected = await(client.connectedToNetwork());
        EXPECT_EQ(connected.values, std::vector<bool>{true});
        EXPECT_TRUE(await(client.getEmpty(remote)).finished);
    }
    // One request to loopback plus one for each of the two statuses. `connectedToNetwork` adds
    // nothing, so it does not use the fetcher.
    EXPECT_EQ(fetcher->calls, 3);
}

// Counts values and completions together, so a late answer, an error or a plain finish would each
// be noticed.
TEST_F(ClientTest, CancelledRequestsNeverCallBack)
{
    std::atomic<int> callbacks{0};
    auto cancelled =
        m_client.getObject<ClassRecord>(request("/slow"))
            .sink([&](const Reactive::Completion<Error>&) { ++callbacks; }, [&](const ClassRecord&) { ++callbacks; });
    cancelled.cancel();
    // A later request completes while the cancelled one is still held by the server.
    EXPECT_EQ(await(m_client.getObject<ClassRecord>(request("/ok"))).values.size(), 1U);
    // Lets the server answer the cancelled request while the session still exists, which gives a
    // wrong callback its chance to happen.
    m_server.release();
    // The client also owns the session, so `m_session.reset()` alone would not destroy it and the
    // worker would not be joined before the count is read.
    m_client = Client(nullptr);
    m_session.reset(); // joins the worker: nothing is left to deliver
    EXPECT_EQ(callbacks, 0);
}

TEST_F(ClientTest, DestroyingTheSessionCancelsWhatIsRunning)
{
    // A session of its own, because `m_session` is also held by `m_client` and could not be
    // destroyed by one reset.
    auto session = std::make_shared<URLSession>();
    // The temporary client is gone after this statement, which leaves `session` as the only owner.
    auto publisher = Client(session).getObject<ClassRecord>(request("/slow")); // holds the session weakly
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Error> failure;
    auto subscription = publisher.sink(
        [&](const Reactive::Completion<Error>& completion) {
            const std::scoped_lock lock(mutex);
            // Only a failure fills this. After a normal finish it stays empty, the wait below runs
            // out and the test fails.
            failure = completion.isFailure() ? std::optional<Error>(completion.error()) : std::nullopt;
            done.notify_all();
        },
        [](const ClassRecord&) {});
    // Destroys the session and joins its worker, which hands over a `cancelled` error for the
    // request still running. The mutex is not held here, since the completion needs it.
    session.reset();
    std::unique_lock lock(mutex);
    done.wait_for(lock, std::chrono::seconds(20), [&] { return failure.has_value(); });
    ASSERT_TRUE(failure.has_value());
    ASSERT_NE(failure->as<URLError>(), nullptr);
    EXPECT_EQ(failure->as<URLError>()->code, URLError::Code::cancelled);
    lock.unlock();
    // Comes after the error was checked, so an answer from "/slow" cannot have been what ended the
    // request.
    m_server.release();
}

// Here the session object outlives its worker, unlike in the test before, so a request made
// afterwards can be checked as well.
TEST_F(ClientTest, AnInvalidatedSessionCancelsWhatIsRunningAndRefusesWhatComesLater)
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Error> failure;
    auto subscription =
        m_client.getObject<ClassRecord>(request("/slow"))
            .sink(
                [&](const Reactive::Completion<Error>& completion) {
                    const std::scoped_lock lock(mutex);
                    failure = completion.isFailure() ? std::optional<Error>(completion.error()) : std::nullopt;
                    done.notify_all();
                },
                [](const ClassRecord&) {});
    // Returns once the worker has ended, but the error is delivered through the scheduler and may
    // arrive later, hence the wait below.
    m_session->invalidateAndCancel();
    {
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::seconds(20), [&] { return failure.has_value(); });
        ASSERT_TRUE(failure.has_value());
        ASSERT_NE(failure->as<URLError>(), nullptr);
        EXPECT_EQ(failure->as<URLError>()->code, URLError::Code::cancelled);
    }
    m_server.release();

    // "/ok" would answer at once on a working session. The worker is gone, so the refusal has to
    // come from the session's start step; otherwise the request would be queued with nobody to
    // take it up.
    auto later = await(m_client.getObject<ClassRecord>(request("/ok")));
    EXPECT_TRUE(later.values.empty());
    ASSERT_TRUE(later.error.has_value());
    ASSERT_NE(later.error->as<URLError>(), nullptr);
    EXPECT_EQ(later.error->as<URLError>()->code, URLError::Code::cancelled);
    // The first call already joined the worker, and only a thread that is still joinable is
    // joined.
    m_session->invalidateAndCancel(); // a second call is harmless
}

} // namespace
} // namespace VexloHttpFetcher
