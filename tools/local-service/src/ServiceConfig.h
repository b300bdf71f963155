#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace LocalService {

/// What one request may hold and how long it may take. A request beyond them gets a 4xx answer
/// at once and its connection is closed; nothing it sends is kept past the limit.
struct ServiceLimits {
    std::size_t maxBodyBytes = 32 * 1024 * 1024; ///< however the body is framed
    std::size_t maxHeadBytes = 64 * 1024;        ///< request line and header lines together
    std::size_t maxHeaderLines = 100;
    /// From the first byte of a request to the end of its headers, and to the end of its body.
    std::chrono::milliseconds headTimeout{10'000};
    std::chrono::milliseconds requestTimeout{60'000};
    /// How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{2'000};
    /// An answer whose client reads nothing for this long is abandoned.
    std::chrono::milliseconds writeStallTimeout{5'000};
    /// Worker threads: this many at least, more while they are all busy (slow clients, delays).
    std::size_t minWorkers = 8;
    std::size_t maxWorkers = 128;
};

/// Everything the service is started with. The defaults are those of the localhost deployment.
struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8080;                     ///< 0 picks a free port
    std::filesystem::path fixturesDir;   ///< the catalogue, riders and history loaded at start
    std::filesystem::path dataDir;       ///< generated media and the public key file
    std::filesystem::path publicKeyFile; ///< empty: <dataDir>/pbpublic.pem
    /// The token-signing key (PEM); empty: a key made at start. The default is the test key whose
    /// public half the localhost deployment carries, so the program verifies what this service signs.
    std::filesystem::path signingKeyFile;
    std::string publicUrl; ///< base of every URL the service hands out; empty: http://host:port
    std::int64_t accessTokenLifetimeSeconds = 300;
    std::int64_t refreshTokenLifetimeSeconds = 1800; ///< 0: refresh tokens never expire
    int videoSeconds = 20;
    bool media = true; ///< false: no clip is generated and videos answer 404
    /// Above the fixtures' count: the catalogue is grown to this many classes (for load tests).
    std::size_t catalogueSize = 0;
    std::string publishedVersion = "0.1.0";
    std::string serviceAccountUsername = "service@vexlo.test";
    std::string serviceAccountPassword = "service-password";
    ServiceLimits limits;
    bool showHelp = false;
};

/// The defaults with the fixture and data folders of this build.
ServiceConfig defaultConfig();

/// Reads command-line arguments (without the program name) over the defaults.
std::expected<ServiceConfig, std::string> parseArguments(std::span<const std::string_view> arguments);

std::string usageText();

} // namespace LocalService
