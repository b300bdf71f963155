/*
 * Builds the analytics module on first use and keeps the outcome, a dispatcher or an error, for
 * every later call. The constructor fills in the settings store and the clock; create() then
 * resolves the environment's token and address, sets up the serial executor and joins the back end
 * to the dispatcher. The client and the dispatcher share that executor. The network session made
 * here is guarded by its own mutex, since shutdown() may run on another thread while create()
 * does.
 */
#include "Analytics/AnalyticsInstance.h"

#include <chrono>
#include <string>

#include "Analytics/ManagerAnalytics.h"
#include "Analytics/MixpanelAnalyticsManager.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/Deployment.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloHttpFetcher/URLSession.h"

namespace VexloAnalytics {

namespace {

std::string sectionName(VexloDomain::EndPoints environment)
{
    switch (environment) {
    case VexloDomain::EndPoints::staging:
        return "staging";
    case VexloDomain::EndPoints::lab:
        return "lab";
    case VexloDomain::EndPoints::localhost:
        return "localhost";
    // Production leaves the switch and shares the final return, which also catches a value outside
    // the enumeration.
    case VexloDomain::EndPoints::production:
        break;
    }
    return "production";
}

} // namespace

AnalyticsInstance::AnalyticsInstance(AnalyticsConfiguration configuration) : m_configuration(std::move(configuration))
{
    // Filled in once here, so defaults(), now() and create() can use both members without a null
    // check.
    if (!m_configuration.defaults) {
        m_configuration.defaults = Foundation::UserDefaults::standard();
    }
    if (!m_configuration.wallClock) {
        m_configuration.wallClock = [] { return std::chrono::system_clock::now(); };
    }
}

AnalyticsInstance::~AnalyticsInstance() = default;

AnalyticsInstance& AnalyticsInstance::process()
{
    // Never destroyed: events may still be sent while the program's statics go away.
    static auto* instance = new AnalyticsInstance();
    return *instance;
}

void AnalyticsInstance::shutdown()
{
    // The pointer is copied under the lock and the session is cancelled after its release, so the
    // lock is not held during cancellation. A fetcher supplied by the configuration is left alone,
    // and before a session exists this does nothing.
    std::shared_ptr<VexloHttpFetcher::URLSession> session;
    {
        const std::scoped_lock lock(m_sessionMutex);
        session = m_ownSession;
    }
    if (session) {
        session->invalidateAndCancel();
    }
}

Foundation::UserDefaults& AnalyticsInstance::defaults() const
{
    return *m_configuration.defaults;
}

Foundation::Date AnalyticsInstance::now() const
{
    return m_configuration.wallClock();
}

std::expected<std::shared_ptr<ManagerAnalytics>, ErrorManagerAnalytics> AnalyticsInstance::getInstance()
{
    // Concurrent first callers wait here until create() has finished. If it throws, the flag stays
    // unset and the next call tries again; an error it stores is final.
    std::call_once(m_once, [this] { create(); });
    // Dereferencing is valid because create() fills m_shared on both its success and its failure
    // path.
    return *m_shared;
}

void AnalyticsInstance::create()
{
    const auto& deployment =
        m_configuration.deployment ? *m_configuration.deployment : VexloDomain::Deployment::standard();
    // The prefix for both lookups: staging gives "environments.staging.", so the token is read
    // from "environments.staging.analyticsProjectToken".
    const auto section = "environments." +
                         sectionName(m_configuration.environment.value_or(VexloDomain::EndPointsValues::current())) +
                         ".";
    auto& defaults = *m_configuration.defaults;
    const auto tokenKey = rawValue(ConstantsAnalytics::MixPanelToken);
    // The token is a deployment value: a stale one from an earlier deployment must not be used.
    if (auto token = deployment.text(section + "analyticsProjectToken"); token && !token->empty()) {
        (void)defaults.set(tokenKey, *token);
    } else {
        (void)defaults.removeObject(tokenKey);
    }
    (void)defaults.synchronize();

    m_executor = m_configuration.target
                     ? std::make_shared<Dispatch::DispatchQueue>("analytics", *m_configuration.target)
                     : std::make_shared<Dispatch::DispatchQueue>("analytics");
    auto dispatcher = std::make_shared<ManagerAnalytics>(m_executor);

    // The token is stored before this call because the back end is given only the settings store,
    // not the deployment. The callback captures locals of create() by reference, so it must not be
    // kept beyond this call.
    auto backEnd = MixpanelAnalyticsManager::make(
        defaults, [&](const std::string& token) -> std::shared_ptr<UsageAnalyticsClient> {
            auto address = deployment.text(section + "analyticsServiceURL");
            if (!address || address->empty()) {
                // A missing address logs the lookup's own error, while an empty one gets a fixed
                // text because there is no error object to describe.
                LogCentral::Logger::error(address ? std::string("the analytics service address is empty")
                                                  : address.error().description(),
                                          __FILE__, "getInstance()", LogCentral::GenericLogIdentifier);
                return nullptr;
            }
            auto fetcher = m_configuration.fetcher;
            if (!fetcher) {
                VexloHttpFetcher::URLSession::Configuration session;
                session.userAgent = "VexloAnalytics";
                auto own = std::make_shared<VexloHttpFetcher::URLSession>(session);
                {
                    // Recorded before the client is made, so shutdown() can already reach the
                    // session.
                    const std::scoped_lock lock(m_sessionMutex);
                    m_ownSession = own;
                }
                fetcher = std::move(own);
            }
            m_client = UsageAnalyticsClient::make(token, *address, m_executor, fetcher, m_configuration.wallClock,
                                                  m_configuration.client);
            return m_client;
        });
    // The error becomes the lasting result, and the dispatcher made above is dropped without being
    // handed out.
    if (!backEnd) {
        m_shared.emplace(std::unexpected(backEnd.error()));
        return;
    }
    dispatcher->add(*backEnd);
    m_shared.emplace(std::move(dispatcher));
}

} // namespace VexloAnalytics
