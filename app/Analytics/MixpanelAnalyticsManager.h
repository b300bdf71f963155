#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "Analytics/ManagerAnalyticsType.h"

namespace Foundation {
class UserDefaults;
}

namespace VexloAnalytics {

class UsageAnalyticsClient;

/// The analytics module's back end over our analytics-service client. It checks every property
/// value before handing it over (a value of another kind refuses the whole call with
/// `propertieInvalid`) and leaves out private entries (e-mail addresses, tokens, passwords),
/// except the rider profile's own "$email".
/// Thread contract: called only on the module's serial executor, where the client lives.
class MixpanelAnalyticsManager final : public ManagerAnalyticsType {
public:
    using ClientForToken = std::function<std::shared_ptr<UsageAnalyticsClient>(const std::string& token)>;

    /// Reads the project token under "TokenMixPanel"; missing or empty fails with
    /// `mixpanelTokenNotFound` and `clientFor` is not called. Otherwise takes the client for the
    /// token, switches its logging off and makes it flush every 10 seconds.
    static std::expected<std::shared_ptr<MixpanelAnalyticsManager>, ErrorManagerAnalytics>
    make(const Foundation::UserDefaults& defaults, const ClientForToken& clientFor);

    void identify(const std::string& userId) override;
    std::expected<void, ErrorManagerAnalytics> createAlias(const std::string& alias,
                                                           const std::string& distinctId) override;
    std::expected<void, ErrorManagerAnalytics> track(const EventAnalytics& event) override;
    std::expected<void, ErrorManagerAnalytics> registerSuperProperties(const AnalyticsProperties& properties) override;
    void unregisterSuperProperty(const std::string& name) override;
    void time(const std::string& event) override;
    void clearTimedEvents() override;
    std::expected<void, ErrorManagerAnalytics> clearSuperProperties() override;
    void reset() override;
    void incrementPeopleProperty(const std::string& name, double by) override;
    std::expected<void, ErrorManagerAnalytics> setPeopleProperty(const std::string& name, const AnalyticsValue& value,
                                                                 bool overwrite) override;
    void flush() override;

    explicit MixpanelAnalyticsManager(std::shared_ptr<UsageAnalyticsClient> client);

private:
    std::shared_ptr<UsageAnalyticsClient> m_client;
};

} // namespace VexloAnalytics
