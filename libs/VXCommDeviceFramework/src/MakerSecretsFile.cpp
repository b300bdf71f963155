/*
 * Fills a MakerSecrets value from an optional JSON settings file in which byte strings are written
 * as hexadecimal text. load() asks defaultPath() for one candidate path, passes it to read(), and
 * falls back to default values when the file is absent or faulty. read() accepts or rejects the
 * file as a whole, and a rejection comes back as an error text that load() logs. Nothing is
 * cached, so each load() looks at the environment and the file again.
 */
#include <cstdlib>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "CommsLog.h"
#include <VXCommDeviceFramework/MakerSecretsFile.h>

namespace VXCommDeviceFramework {

namespace {

// Takes two digits per byte, high digit first, in either case: "1aF0" gives 0x1A, 0xF0. An empty
// text gives an empty vector, while an odd length or any other character gives nullopt.
std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text)
{
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

/// The member's bytes when present; an error text when it is present but faulty.
std::expected<std::optional<std::vector<std::uint8_t>>, std::string> member(const nlohmann::json& document,
                                                                            const char* name, std::size_t length)
{
    const auto found = document.find(name);
    if (found == document.end()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        return std::unexpected(std::string{name} + " is not a text");
    }
    auto bytes = hexBytes(found->get<std::string>());
    // The length counts bytes, not digits, so a 6-byte member needs exactly 12 digits.
    if (!bytes || bytes->size() != length) {
        return std::unexpected(std::string{name} + " is not " + std::to_string(length) + " hexadecimal bytes");
    }
    return bytes;
}

// Precondition: bytes holds at least N elements, since copy_n checks nothing. The length check in
// member() ensures this for read().
template <std::size_t N>
std::array<std::uint8_t, N> toArray(const std::vector<std::uint8_t>& bytes)
{
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin(), N, out.begin());
    return out;
}

} // namespace

std::expected<MakerSecrets, std::string> MakerSecretsFile::read(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in) {
        return std::unexpected("cannot read " + path.string());
    }
    // With exceptions turned off by the last argument, a syntax error yields a discarded value
    // instead of a throw.
    const auto document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::unexpected(path.string() + " is not a JSON object");
    }
    const auto secret = member(document, "secretByte", 1);
    const auto command = member(document, "commandGuard", 6);
    const auto maintenance = member(document, "maintenanceGuard", 3);
    const auto kineticTable = member(document, "kineticCipherTable", 256);
    const auto kineticMask = member(document, "kineticSeedMask", 1);
    // Every result is checked before any is used, so one faulty member rejects the whole file; the
    // first in this order is the one reported.
    for (const auto* result : {&secret, &command, &maintenance, &kineticTable, &kineticMask}) {
        if (!result->has_value()) {
            return std::unexpected(path.string() + ": " + result->error());
        }
    }
    MakerSecrets secrets;
    // The first star opens the expected, the second the optional. An absent member leaves the
    // default in place.
    if (*secret) {
        secrets.secretByte = (**secret)[0];
    }
    if (*command) {
        secrets.commandGuard = toArray<6>(**command);
    }
    if (*maintenance) {
        secrets.maintenanceGuard = toArray<3>(**maintenance);
    }
    if (*kineticTable) {
        secrets.kineticCipherTable = toArray<256>(**kineticTable);
    }
    if (*kineticMask) {
        secrets.kineticSeedMask = (**kineticMask)[0];
    }
    return secrets;
}

std::optional<std::filesystem::path> MakerSecretsFile::defaultPath()
{
    // An empty variable counts as unset. The path is returned without checking that it exists, so
    // a named but absent file does not lead on to the later candidates.
    if (const char* named = std::getenv("VEXLO_MAKER_SECRETS"); named != nullptr && *named != '\0') {
        return std::filesystem::path{named};
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return std::filesystem::path{config} / "vexlo" / "maker-secrets.json";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path{home} / ".config" / "vexlo" / "maker-secrets.json";
    }
    return std::nullopt;
}

MakerSecrets MakerSecretsFile::load()
{
    const auto path = defaultPath();
    std::error_code error;
    // The error_code overload does not throw; a failed lookup is treated like an absent file,
    // without a log entry.
    if (!path || !std::filesystem::exists(*path, error)) {
        return {};
    }
    auto secrets = read(*path);
    if (!secrets) {
        logError("Maker settings not used: {}", secrets.error());
        return {};
    }
    return *secrets;
}

} // namespace VXCommDeviceFramework
