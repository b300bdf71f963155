/*
 * Builds the service's configuration from defaults and command-line options. parseArguments starts
 * from defaultConfig and overwrites one field per option, from left to right, so a repeated option
 * takes its last value. The first bad option ends the parse with a message and no configuration.
 * Numbers are range-checked here, while paths, host and URL are taken as text and first put to use
 * by Service::create.
 */
#include "ServiceConfig.h"

#include <charconv>
#include <optional>

namespace LocalService {
namespace {

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    // from_chars takes a leading '-' but no '+' or blanks, and reports empty or overflowing text
    // as an error. The test on `end` refuses trailing characters: "80a" stops after "80".
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

ServiceConfig defaultConfig()
{
    ServiceConfig config;
    // These three macros must be supplied by the build. publicKeyFile stays empty on purpose:
    // Service::create then derives it from dataDir, so --data-dir moves the public key as well.
    config.fixturesDir = LOCAL_SERVICE_FIXTURES_DIR;
    config.dataDir = LOCAL_SERVICE_DATA_DIR;
    config.signingKeyFile = LOCAL_SERVICE_SIGNING_KEY;
    return config;
}

std::string usageText()
{
    // The defaults quoted here are typed by hand. Change them together with the initial values in
    // ServiceConfig.
    return "usage: local-service [options]\n"
           "  --port N                     port on the host (default 8080, 0 picks a free one)\n"
           "  --host ADDRESS               address to listen on (default 127.0.0.1)\n"
           "  --fixtures DIR               catalogue, riders and history to load\n"
           "  --data-dir DIR               where generated media and the public key are written\n"
           "  --public-key-file PATH       where the token-signing public key is written\n"
           "  --signing-key PATH|new       token-signing private key (PEM; default: the localhost\n"
           "                               deployment's test key), or one made at start\n"
           "  --public-url URL             base of the URLs handed out (default http://HOST:PORT)\n"
           "  --access-token-lifetime S    access-token lifetime in seconds (default 300)\n"
           "  --refresh-token-lifetime S   refresh-token lifetime in seconds, 0 = none (default 1800)\n"
           "  --video-seconds N            length of the generated class clip (default 20)\n"
           "  --no-media                   generate no video; video requests answer 404\n"
           "  --catalogue-size N           grow the catalogue to N classes (copies of the fixtures)\n"
           "  --published-version V        version the version endpoint reports (default 0.1.0)\n"
           "  --service-account-user U     service account user name (default service@vexlo.test)\n"
           "  --service-account-password P service account password (default service-password)\n";
}

std::expected<ServiceConfig, std::string> parseArguments(std::span<const std::string_view> arguments)
{
    ServiceConfig config = defaultConfig();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = arguments[i];
        if (name == "--help" || name == "-h") {
            // Parsing goes on after the help flag, so a later bad option still yields an error
            // instead of a configuration.
            config.showHelp = true;
            continue;
        }
        if (name == "--no-media") {
            config.media = false;
            continue;
        }
        // Every option handled below takes a value. One without a value must be handled above this
        // test, or it would swallow the next argument.
        if (i + 1 >= arguments.size())
            return std::unexpected("missing value after " + std::string(name));
        // Steps over the value, so the loop's own increment lands on the next option name.
        const std::string_view value = arguments[++i];
        // Both bounds are inclusive. Unreadable text and numbers out of range give the same
        // message, which names the option and its value.
        auto integer = [&](std::int64_t min, std::int64_t max) -> std::expected<std::int64_t, std::string> {
            const auto parsed = parseInteger(value);
            if (!parsed || *parsed < min || *parsed > max)
                return std::unexpected("bad value for " + std::string(name) + ": " + std::string(value));
            return *parsed;
        };
        if (name == "--port") {
            // 0 is allowed and makes Service::create bind any free port; the number actually bound
            // is then found in Service::port().
            const auto v = integer(0, 65535);
            if (!v)
                return std::unexpected(v.error());
            config.port = int(*v);
        } else if (name == "--host") {
            config.host = value;
        } else if (name == "--fixtures") {
            config.fixturesDir = std::filesystem::path(value);
        } else if (name == "--data-dir") {
            config.dataDir = std::filesystem::path(value);
        } else if (name == "--public-key-file") {
            config.publicKeyFile = std::filesystem::path(value);
        } else if (name == "--signing-key") {
            // An empty path makes makeSigner create a key at start. A key file that is really
            // called "new" can be given as "./new".
            config.signingKeyFile = value == "new" ? std::filesystem::path() : std::filesystem::path(value);
        } else if (name == "--public-url") {
            config.publicUrl = value;
            while (!config.publicUrl.empty() && config.publicUrl.back() == '/')
                config.publicUrl.pop_back();
        } else if (name == "--access-token-lifetime") {
            // The ceiling is ten years of 365 days, 315,360,000 seconds.
            const auto v = integer(0, 10LL * 365 * 86400);
            if (!v)
                return std::unexpected(v.error());
            config.accessTokenLifetimeSeconds = *v;
        } else if (name == "--refresh-token-lifetime") {
            const auto v = integer(0, 10LL * 365 * 86400);
            if (!v)
                return std::unexpected(v.error());
            config.refreshTokenLifetimeSeconds = *v;
        } else if (name == "--video-seconds") {
            // One second to three hours (10,800 seconds). Zero is refused; --no-media is the way
            // to have no clip.
            const auto v = integer(1, 3 * 3600);
            if (!v)
                return std::unexpected(v.error());
            config.videoSeconds = int(*v);
        } else if (name == "--catalogue-size") {
            // The cap bounds how many classes growTo can be asked to make at start.
            const auto v = integer(0, 100'000);
            if (!v)
                return std::unexpected(v.error());
            config.catalogueSize = std::size_t(*v);
        } else if (name == "--published-version") {
            config.publishedVersion = value;
        } else if (name == "--service-account-user") {
            config.serviceAccountUsername = value;
        } else if (name == "--service-account-password") {
            config.serviceAccountPassword = value;
        } else {
            return std::unexpected("unknown option " + std::string(name));
        }
    }
    return config;
}

} // namespace LocalService
