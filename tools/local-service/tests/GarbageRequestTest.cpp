/*
 * Sends malformed HTTP requests over raw connections to one running service and checks how it
 * copes. A fixed list of hand-written inputs is extended with 40 pseudo-random ones, and each goes
 * to the same service instance in turn. An empty answer is accepted; otherwise the status must be
 * 4xx and the body a JSON object. An ordinary request at the end shows that the service still
 * works after them.
 */
#include <random>

#include <gtest/gtest.h>

#include "support/RawClient.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

TEST(GarbageRequestTest, GarbageGetsAClientErrorWithAJsonBodyAndNeverStopsTheService)
{
    RunningService service;
    // The second input passes its length, 9, because it begins with a zero byte that would
    // otherwise end the string at once.
    std::vector<std::string> inputs{
        "GARBAGE\r\n\r\n",
        std::string("\x00\x01\x02\xff\xfe\r\n\r\n", 9),
        "GET\r\n\r\n",
        "GET /classes HTTP/9.9\r\n\r\n",
        "GET /classes HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer \xff\xfe\r\n\r\n",
        "GET /classes HTTP/1.1\r\nAuthorization: Bearer a.b.c\r\n\r\n",
        "GET /%ff%fe/../../etc/passwd HTTP/1.1\r\n\r\n",
        "GET /legal/..%2F..%2Fusers.json HTTP/1.1\r\n\r\n",
        "GET /" + std::string(10000, 'a') + " HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Long: " + std::string(9000, 'b') + "\r\n\r\n",
        "POST /auth/realms/vexlo/protocol/openid-connect/token HTTP/1.1\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: 5\r\n\r\n%%%%%",
        "POST /auth/realms/vexlo/protocol/openid-connect/token HTTP/1.1\r\nContent-Length: 3\r\n\r\n\xff\xfe\xfd",
        "PUT /users/x HTTP/1.1\r\nContent-Type: application/json\r\nAuthorization: Bearer a.b.c\r\nContent-Length: "
        "3\r\n\r\n{{{",
        "POST /users/rider@vexlo.test/activities HTTP/1.1\r\nContent-Type: multipart/form-data; "
        "boundary=\r\nContent-Length: 4\r\n\r\n----",
        "POST /_control/faults HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n[1,2,3]",
        "POST /track HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\ndata=%%%%",
        "POST /engage HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\nnull",
        "POST /classes HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n\r\n",
        "DELETE /users/rider@vexlo.test/thirdparties/STRAVA HTTP/1.1\r\nAuthorization: Basic Zm9vOmJhcg==\r\n\r\n",
    };
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(20261216);
    for (int i = 0; i < 40; ++i) {
        std::string bytes(std::size_t(1 + random() % 300), '\0');
        for (auto& byte : bytes)
            byte = char(random() % 256);
        // Even rounds wrap the bytes in a POST whose Content-Length matches them, so the noise
        // reaches body handling; odd rounds send it bare.
        if (i % 2 == 0)
            bytes = "POST /" + bytes.substr(0, 20) + " HTTP/1.1\r\nContent-Length: " + std::to_string(bytes.size()) +
                    "\r\n\r\n" + bytes;
        inputs.push_back(bytes + "\r\n\r\n");
    }

    for (const auto& input : inputs) {
        const std::string answer = exchangeRaw(service.port(), input);
        if (answer.empty())
            continue; // the server may close a connection it cannot read
        ASSERT_TRUE(answer.starts_with("HTTP/1.1 4")) << answer.substr(0, 200);
        const auto body = answer.substr(answer.find("\r\n\r\n") + 4);
        // With exceptions turned off, text that is not JSON gives a discarded value, which fails
        // is_object().
        EXPECT_TRUE(nlohmann::json::parse(body, nullptr, false).is_object()) << answer.substr(0, 300);
    }
    auto client = service.client();
    const auto res = client.Get("/api/v1.0/software/VANTOSA_IOS");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

} // namespace
} // namespace LocalService::Testing
