/*
 * Drives the service at the level of the connection: heads and framing that cannot be read, bodies
 * past the limit, heads that arrive slowly and requests held back by a delay. Raw connections send
 * bytes that an HTTP client library would not produce, while an ordinary client shows in several
 * tests that the service still answers others. Each test starts its own service, so limits and
 * faults set in one do not reach another. Where requests run on other threads, the order of
 * declaration decides whether the test ends promptly.
 */
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "support/RawClient.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

// The lines have distinct names and no blank line after them; the caller adds the \r\n that ends
// the head.
std::string headerLines(std::size_t count, std::size_t valueBytes)
{
    std::string lines;
    for (std::size_t i = 0; i < count; ++i)
        lines += "X-Line-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return lines;
}

// The status line and the status in the JSON body have to agree. is_object is tested first because
// value() throws on anything else, including the discarded result of a failed parse.
void expectJsonError(const std::string& answer, int status, const std::string& what)
{
    EXPECT_EQ(statusOf(answer), status) << what << "\n" << answer.substr(0, 300);
    const auto body = nlohmann::json::parse(bodyOf(answer), nullptr, false);
    EXPECT_TRUE(body.is_object() && body.value("status", 0) == status) << what << ": " << bodyOf(answer).substr(0, 200);
}

// Conflicting lengths are refused outright, since picking one would leave it open where this
// request ends and the next begins.
TEST(ConnectionLimitsTest, HeadsAndFramingThatCannotBeReadAreRefusedAtOnce)
{
    RunningService service;
    struct Case {
        std::string what;
        std::string request;
        int status;
    };
    const std::string get = "GET /api/v1.0/software/VANTOSA_IOS HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string post = "POST /track HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // The first two rows pass different limits: 1000 short lines come to about 15 KB, so their
    // number is refused, while 9 lines of 8012 bytes make 72108 and are refused for their size.
    // 33554433 is 32 * 1024 * 1024 + 1. The two 413 rows send no body, so the answer has to come
    // from the head alone, and a number past 64 bits counts as too large, not as unreadable.
    const std::vector<Case> cases{
        {"a thousand header lines", get + headerLines(1000, 1) + "\r\n", 431},
        {"a head larger than 64 KB in few lines", get + headerLines(9, 8000) + "\r\n", 431},
        {"a request line larger than the whole head may be", "GET /" + std::string(70000, 'a') + " HTTP/1.1\r\n\r\n",
         431},
        {"Content-Length that is not a number", get + "Content-Length: abc\r\n\r\n", 400},
        {"a negative Content-Length", post + "Content-Length: -1\r\n\r\n[]", 400},
        {"Content-Length with a sign", post + "Content-Length: +2\r\n\r\n[]", 400},
        {"two different Content-Length values", post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n[]", 400},
        {"Content-Length and chunks together",
         post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n[]\r\n0\r\n\r\n", 400},
        {"a transfer coding other than chunked", post + "Transfer-Encoding: gzip\r\n\r\n[]", 400},
        {"a Content-Length past the body limit", post + "Content-Length: 33554433\r\n\r\n", 413},
        {"a Content-Length past 64 bits", post + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
    };
    for (const auto& c : cases)
        expectJsonError(exchangeRaw(service.port(), c.request), c.status, c.what);

    auto client = service.client();
    const auto alive = client.Get("/api/v1.0/software/VANTOSA_IOS");
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->status, 200);
}

TEST(ConnectionLimitsTest, AChunkedBodyPastTheLimitIsRefusedAndNotKept)
{
    RunningService service;
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("POST /track HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                "application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // 40 MB in 1 MB chunks, sent while the answer is awaited; the service may stop reading early.
    auto sender = std::async(std::launch::async, [&connection] {
        // The size line is hexadecimal: 100000 is 1048576 bytes, the length of the filler. A
        // failed send just ends the loop, as the service may close once it has refused the body.
        const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
        for (int i = 0; i < 40; ++i)
            if (!connection.send(chunk))
                return;
        connection.send("0\r\n\r\n");
    });
    const std::string answer = connection.readAnswer();
    // The sender holds a reference to the connection, so it has to finish before the connection is
    // destroyed.
    sender.wait();
    expectJsonError(answer, 413, "a 40 MB chunked body");

    const auto recorded = service.recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["bodyTruncated"], true);
    EXPECT_LE(recorded[0].value("body", std::string()).size(), 1024u * 1024u);
}

TEST(ConnectionLimitsTest, AHeadThatKeepsTricklingIsCutAtItsDeadline)
{
    RunningService service(RunningService::Configure(
        [](ServiceConfig& config) { config.limits.headTimeout = std::chrono::milliseconds(300); }));
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send("GET /api/v1.0/software/VANTOSA_IOS HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // One header line at a time, each within any per-read timeout, until the service answers.
    int lines = 0;
    // The count of 90 bounds the loop, and reaching it means that no deadline cut in. A failed
    // send means the connection was closed, though an answer may still be there to read.
    while (lines < 90 && !connection.readable(20)) {
        if (!connection.send("X-Slow-" + std::to_string(lines++) + ": 1\r\n"))
            break;
    }
    expectJsonError(connection.readAnswer(), 408, "a head sent line by line");
    EXPECT_LT(lines, 90) << "the deadline counts from the request's first byte, not from its last line";
}

// The sixteen heads lack the blank line that would end them, so each holds its connection with an
// unfinished request.
TEST(ConnectionLimitsTest, SlowClientsDoNotStarveTheOthers)
{
    RunningService service;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        ASSERT_TRUE(slow.back()->send("GET /instructors HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    auto client = service.client();
    const auto res = client.Get("/api/v1.0/software/VANTOSA_IOS");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    for (const auto& connection : slow)
        EXPECT_TRUE(connection->stillWaiting()) << "answered while the slow clients still held their connections";
}

// A future from std::async waits for its task when it is destroyed. Were delayed declared after
// service, it would be destroyed first and sit out the 60-second delays.
TEST(ConnectionLimitsTest, DelayedRequestsNeverStallTheControlRoutes)
{
    std::vector<std::future<void>> delayed; // outlives the service: stopping it ends the delays
    RunningService service;
    auto client = service.client();
    ASSERT_EQ(
        client.Post("/_control/faults", R"({"path": "/instructors", "delayMs": 60000})", "application/json")->status,
        201);
    const std::string token = service.signIn(kRider, kRiderPassword)["access_token"];
    constexpr int kDelayed = 12;
    for (int i = 0; i < kDelayed; ++i) {
        // Port and token are copied because the tasks can outlive both the service and the local
        // token. The read timeout of 120 s is longer than the delay, so a client does not give up
        // by itself.
        delayed.push_back(std::async(std::launch::async, [port = service.port(), token] {
            httplib::Client own("127.0.0.1", port);
            own.set_read_timeout(120);
            own.Get("/instructors", {{"Authorization", "Bearer " + token}});
        }));
    }
    // Every delayed request is being held, yet the control routes keep answering.
    std::int64_t hits = 0;
    // A hit is counted when the fault takes hold of a request, before its answer goes out, so the
    // loop can end while the requests are still held.
    while (hits < kDelayed) {
        const auto faults = client.Get("/_control/faults");
        ASSERT_TRUE(faults) << "the control route did not answer while requests were delayed";
        hits = nlohmann::json::parse(faults->body).at(0).at("hits");
    }
    const auto status = client.Get("/_control/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 200);
    // A zero wait just asks for the state: timeout means that the request is still running.
    for (auto& request : delayed)
        EXPECT_EQ(request.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
}

} // namespace
} // namespace LocalService::Testing
