#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/UrlComponents.h"
#include "Foundation/UrlQueryItem.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/Resource.h"

namespace VexloDezedozApi {

/// The training service's REST endpoints, one value per request: the case names the endpoint
/// and carries what the request needs. `request()` (from `Resource`) makes the complete request:
/// base URL and path, query or body, method, bearer token and its headers.
///
/// Every case but `GetItemDetail` and `GetActivity` uses the service base URL, the user default
/// "k_BASE_URL" read on first use and kept for the life of the process (see `serviceBaseURL`).
/// User names and identifiers become single percent-encoded path segments, so they can never
/// add or leave a path level. Thread contract: an immutable value; any thread.
class VEXLODEZEDOZAPI_EXPORT ApiDezedoz final : public VexloHttpFetcher::Resource {
public:
    using QueryItems = std::vector<Foundation::UrlQueryItem>;

    struct GetListOfClasses {
        std::string accessToken;
        std::int64_t page = 1;
        std::int64_t size = 20;
        QueryItems queryItems;
    };
    /// Declared for callers; the class-detail operation sends a plain request instead.
    struct GetItemDetail {
        std::string host;
        std::string path;
    };
    struct GetRandomListOfClases {
        std::string accessToken;
        std::string userId;
        std::optional<std::int64_t> limit;
        std::optional<std::int64_t> ignoredLastDone;
        QueryItems queryItems;
    };
    struct GetHistory {
        std::string username;
        std::string accessToken;
    };
    struct GetListHistory {
        std::string username;
        std::string accessToken;
        std::int64_t page = 1;
        std::int64_t size = 50;
        QueryItems queryItems;
    };
    struct UploadUserAvatar {
        std::string accessToken;
        std::string username;
        VexloHttpFetcher::Data userAvatar;
    };
    /// An activity document by its full address: scheme, host, port, path and query are kept
    /// (the fragment never travels); no token.
    struct GetActivity {
        Foundation::UrlComponents withURLComponents;
    };
    struct UploadActivity {
        std::string accessToken;
        std::string username;
        VexloHttpFetcher::Data activity;
    };
    struct DeleteActivities {
        std::vector<std::string> uuids;
        std::string accessToken;
        std::string username;
    };
    struct GetInstructors {
        std::string accessToken;
    };

    /// The ten cases, in this order.
    using Case = std::variant<GetListOfClasses, GetItemDetail, GetRandomListOfClases, GetHistory, GetListHistory,
                              UploadUserAvatar, GetActivity, UploadActivity, DeleteActivities, GetInstructors>;

    explicit ApiDezedoz(Case value) : m_case(std::move(value)) {}

    [[nodiscard]] const Case& value() const noexcept { return m_case; }

    [[nodiscard]] VexloHttpFetcher::Method method() const override;
    /// Relative to the base URL; outside values are percent-encoded segments.
    [[nodiscard]] std::string path() const override;
    /// A JSON object: query items (later names replace earlier ones), then the case's own keys
    /// ("page", "pageSize"; "limit", "ignoredLastDone"; "uuids").
    [[nodiscard]] nlohmann::json parameters() const override;
    [[nodiscard]] std::optional<std::string> token() const override;
    /// The service base URL (empty while "k_BASE_URL" is unset, so the request fails with
    /// `URLError::badURL`), the given host, or the activity address without its path.
    [[nodiscard]] std::string baseURL() const override;
    [[nodiscard]] std::optional<VexloHttpFetcher::TypeBody> typeBody() const override;

    /// The same two entries for every case; request building does not read them.
    [[nodiscard]] static const std::map<std::string, std::string>& extraContentType();

    /// The case and its values for logs, access tokens and payload bytes left out.
    [[nodiscard]] std::string description() const;

    /// The value of "k_BASE_URL" in the standard user defaults, read on first use and kept for
    /// the rest of the process (a later change takes effect at the next launch). While the key
    /// is absent nothing is kept and none is returned, so it is read again next time.
    [[nodiscard]] static std::optional<std::string> serviceBaseURL();
    /// The user defaults key of the service base URL.
    static constexpr const char* baseURLKey = "k_BASE_URL";

private:
    Case m_case;
};

} // namespace VexloDezedozApi
