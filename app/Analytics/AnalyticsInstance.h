#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Analytics/ErrorManagerAnalytics.h"
#include "Analytics/UsageAnalyticsClient.h"
#include "Domain/EndPoints.h"
#include "Foundation/Dates.h"
#include "VexloHttpFetcher/URLSession.h"

namespace Dispatch {
class DispatchQueue;
class Scheduler;
} // namespace Dispatch
namespace Foundation {
class UserDefaults;
}
namespace VexloDomain {
class Deployment;
}
namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloAnalytics {

class ManagerAnalytics;

/// What the analytics module is made from. Every field has the program's default.
struct AnalyticsConfiguration {
    /// Where the project token and the exit marker are kept; null: the standard suite.
    std::shared_ptr<Foundation::UserDefaults> defaults;
    /// The project token and the service address come from here, per environment
    /// ("environments.<name>.analyticsProjectToken", "environments.<name>.analyticsServiceURL");
    /// null: the program's deployment.
    std::shared_ptr<const VexloDomain::Deployment> deployment;
    /// None: the environment in force.
    std::optional<VexloDomain::EndPoints> environment;
    /// Null: a transport of the module's own.
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher;
    /// Where the module's serial executor runs (must outlive the instance); null: the shared pool.
    Dispatch::Scheduler* target = nullptr;
    /// Event times; null: the system clock.
    std::function<Foundation::Date()> wallClock;
    UsageAnalyticsClient::Settings client;
};

/// The one place the module's shared dispatcher lives: made at the first getInstance() and never
/// replaced; when it cannot be made, the failure is kept instead for the whole run. Making it
/// stores the deployment's project token under "TokenMixPanel" (or removes a stale one), then
/// makes the back end, which is attached before the dispatcher is handed out, so no operation
/// can miss it. The program uses process(); tests make their own.
/// Thread contract: any thread; concurrent first calls make one dispatcher.
class AnalyticsInstance {
public:
    explicit AnalyticsInstance(AnalyticsConfiguration configuration = {});
    ~AnalyticsInstance();
    AnalyticsInstance(const AnalyticsInstance&) = delete;
    AnalyticsInstance& operator=(const AnalyticsInstance&) = delete;

    /// The program's instance, with the default configuration; never destroyed.
    static AnalyticsInstance& process();

    std::expected<std::shared_ptr<ManagerAnalytics>, ErrorManagerAnalytics> getInstance();

    /// Ends the instance's own network session: what is in flight is cancelled and later events
    /// are not sent. The program calls it before its main function returns, so no reply is
    /// delivered while the process's queues are going away.
    void shutdown();

    [[nodiscard]] Foundation::UserDefaults& defaults() const;
    [[nodiscard]] Foundation::Date now() const;
    /// The module's analytics-service client once made, else null; read it on the executor.
    [[nodiscard]] std::shared_ptr<UsageAnalyticsClient> client() const { return m_client; }

private:
    void create();

    AnalyticsConfiguration m_configuration;
    std::once_flag m_once;
    std::optional<std::expected<std::shared_ptr<ManagerAnalytics>, ErrorManagerAnalytics>> m_shared;
    std::shared_ptr<Dispatch::DispatchQueue> m_executor;
    std::mutex m_sessionMutex;
    std::shared_ptr<VexloHttpFetcher::URLSession> m_ownSession;
    std::shared_ptr<UsageAnalyticsClient> m_client;
};

} // namespace VexloAnalytics
