#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace LocalService {

/// Everything the service is started with. The defaults are those of the localhost deployment.
struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8080; ///< 0 picks a free port
    std::filesystem::path fixturesDir; ///< the catalogue, riders and history loaded at start
    std::filesystem::path dataDir; ///< generated media and the public key file
    std::filesystem::path publicKeyFile; ///< empty: <dataDir>/pbpublic.pem
    std::string publicUrl; ///< base of every URL the service hands out; empty: http://host:port
    std::int64_t accessTokenLifetimeSeconds = 300;
    std::int64_t refreshTokenLifetimeSeconds = 1800; ///< 0: refresh tokens never expire
    int videoSeconds = 20;
    bool media = true; ///< false: no clip is generated and videos answer 404
    std::string publishedVersion = "0.1.0";
    std::string serviceAccountUsername = "service@vexlo.test";
    std::string serviceAccountPassword = "service-password";
    bool showHelp = false;
};

/// The defaults with the fixture and data folders of this build.
ServiceConfig defaultConfig();

/// Reads command-line arguments (without the program name) over the defaults.
std::expected<ServiceConfig, std::string> parseArguments(std::span<const std::string_view> arguments);

std::string usageText();

} // namespace LocalService
