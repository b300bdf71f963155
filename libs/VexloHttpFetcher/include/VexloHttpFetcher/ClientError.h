#pragma once

#include <string>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Failures the client and the REST clients over it report in their own terms. Only
/// `noReachability` is produced here. A plain value; any thread.
class VEXLOHTTPFETCHER_EXPORT ClientError {
public:
    enum class Case { badStatus, couldNotDecodeJSON, noReachability, badRefreshToken };

    [[nodiscard]] static ClientError badStatus(int statusCode, std::string description)
    {
        return ClientError(Case::badStatus, statusCode, std::move(description));
    }
    [[nodiscard]] static ClientError couldNotDecodeJSON() { return ClientError(Case::couldNotDecodeJSON); }
    [[nodiscard]] static ClientError noReachability() { return ClientError(Case::noReachability); }
    [[nodiscard]] static ClientError badRefreshToken() { return ClientError(Case::badRefreshToken); }

    [[nodiscard]] Case kind() const noexcept { return m_case; }
    /// For `badStatus`: the status code and its description; 0 and empty otherwise.
    [[nodiscard]] int statusCode() const noexcept { return m_statusCode; }
    [[nodiscard]] const std::string& statusDescription() const noexcept { return m_description; }

    [[nodiscard]] std::string description() const;

    friend bool operator==(const ClientError&, const ClientError&) = default;

private:
    explicit ClientError(Case kind, int statusCode = 0, std::string description = {})
        : m_case(kind), m_statusCode(statusCode), m_description(std::move(description))
    {}

    Case m_case;
    int m_statusCode;
    std::string m_description;
};

} // namespace VexloHttpFetcher
