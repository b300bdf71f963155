#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace VexloDomain {

/// Why a deployment value could not be had.
struct DeploymentError {
    enum class Reason {
        /// The file could not be read or is not a JSON object.
        unreadableFile,
        /// The deployment has no value under the key.
        missingValue,
        /// The value is there but of the wrong kind or form.
        invalidValue,
    };

    Reason reason = Reason::missingValue;
    /// The value's key ("environments.production.apiBaseURL"); empty for a whole-file failure.
    std::string key;
    /// Where the values came from (the file, or "no deployment file").
    std::string source;
    std::string detail;

    /// A sentence for logs and error screens.
    [[nodiscard]] std::string description() const;
};

/// The values that differ between deployments of the program: server hosts, client
/// identifiers, secrets that must not be built in. They come from one JSON file: the one the
/// environment variable VEXLO_DEPLOYMENT names, else "deployment.json" in the program's data
/// folder; the repository ships resources/deployment.json for the local service. A value is
/// looked up by its dotted key ("environments.localhost.apiBaseURL"); a missing one is an error
/// for the caller that needs it, never a crash.
/// Thread contract: immutable after loading; any thread.
class Deployment {
public:
    /// No values at all (every lookup reports the value missing).
    Deployment();
    ~Deployment();
    Deployment(const Deployment&);
    Deployment& operator=(const Deployment&);

    /// The file VEXLO_DEPLOYMENT names, else `dataFolder`/deployment.json. No file there gives
    /// an empty deployment; a file that cannot be read or parsed is an error.
    static std::expected<Deployment, DeploymentError> load(const std::optional<std::filesystem::path>& dataFolder);
    static std::expected<Deployment, DeploymentError> fromFile(const std::filesystem::path& file);
    static std::expected<Deployment, DeploymentError> fromJson(std::string_view json, std::string source);

    /// The program's deployment: the one installed with setStandard, else load() from the
    /// store's data folder on first use (an unreadable file then counts as empty; load() itself
    /// reports why). Install one with setStandard before the first use (start-up, tests): a
    /// reference handed out earlier does not survive a later replacement.
    static const Deployment& standard();
    static void setStandard(std::shared_ptr<const Deployment> deployment);

    [[nodiscard]] std::expected<std::string, DeploymentError> text(std::string_view key) const;
    [[nodiscard]] std::expected<std::int64_t, DeploymentError> integer(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] const std::string& source() const noexcept { return m_source; }

private:
    [[nodiscard]] std::expected<const nlohmann::json*, DeploymentError> find(std::string_view key) const;
    [[nodiscard]] DeploymentError error(DeploymentError::Reason reason, std::string_view key, std::string detail) const;

    std::unique_ptr<nlohmann::json> m_values;
    std::string m_source;
};

} // namespace VexloDomain
