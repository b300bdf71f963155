/*
 * Builds a complete analytics instance for a unit test, from a deployment made out of JSON text,
 * settings in memory and a scheduler on virtual time. Queued work runs when the test calls the
 * scheduler, so results are repeatable without waiting. Tests reach into the public members to
 * advance time, look at settings or read the recorder.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/ManagerAnalytics.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/Deployment.h"
#include "Foundation/UserDefaults.h"
#include "support/RecordingAnalytics.h"

namespace VexloAnalytics::testing {

/// A deployment of the localhost environment with the given analytics values (none: left out).
inline std::shared_ptr<const VexloDomain::Deployment> deployment(const std::optional<std::string>& token,
                                                                 const std::optional<std::string>& serviceUrl)
{
    // Values are put into the JSON unescaped, so they must not contain quotes or backslashes.
    std::string values;
    if (token) {
        values += "\"analyticsProjectToken\": \"" + *token + "\"";
    }
    if (serviceUrl) {
        // The comma is needed only after a token; with an address alone the object starts directly
        // with its key.
        values += std::string(values.empty() ? "" : ", ") + "\"analyticsServiceURL\": \"" + *serviceUrl + "\"";
    }
    auto loaded = VexloDomain::Deployment::fromJson("{\"environments\": {\"localhost\": {" + values + "}}}", "test");
    return std::make_shared<const VexloDomain::Deployment>(std::move(loaded.value()));
}

inline constexpr const char* testToken = "0123456789abcdef0123456789abcdef";
/// An address nothing listens on; the unit tests never flush to it.
inline constexpr const char* unusedServiceUrl = "http://127.0.0.1:9";

/// An analytics instance on virtual time with its own in-memory settings.
struct AnalyticsFixture {
    explicit AnalyticsFixture(std::optional<std::string> token = std::string(testToken),
                              std::optional<std::string> serviceUrl = std::string(unusedServiceUrl),
                              std::shared_ptr<Foundation::UserDefaults> sharedDefaults = nullptr)
        : defaults(sharedDefaults ? std::move(sharedDefaults) : Foundation::UserDefaults::makeInMemory())
    {
        AnalyticsConfiguration configuration;
        configuration.defaults = defaults;
        configuration.deployment = deployment(token, serviceUrl);
        configuration.environment = VexloDomain::EndPoints::localhost;
        // The instance keeps a plain pointer to the scheduler, which therefore has to outlive it.
        configuration.target = &scheduler;
        instance = std::make_unique<AnalyticsInstance>(std::move(configuration));
    }
    ~AnalyticsFixture()
    {
        // Finishes pending work while the instance exists, then destroys it and runs whatever its
        // destruction queued, all before the scheduler goes.
        scheduler.runUntilIdle();
        instance.reset();
        scheduler.runUntilIdle();
    }
    AnalyticsFixture(const AnalyticsFixture&) = delete;
    AnalyticsFixture& operator=(const AnalyticsFixture&) = delete;

    /// The dispatcher with a recording back end added after its own.
    std::shared_ptr<ManagerAnalytics> managerWithRecorder()
    {
        // Throws if the instance could not be set up, so use it with a token and an address.
        auto manager = instance->getInstance().value();
        manager->add(recorder);
        return manager;
    }

    // Declared first and so destroyed last, after the members that may still refer to it.
    Dispatch::VirtualTimeScheduler scheduler;
    std::shared_ptr<Foundation::UserDefaults> defaults;
    std::unique_ptr<AnalyticsInstance> instance;
    std::shared_ptr<RecordingAnalytics> recorder = std::make_shared<RecordingAnalytics>();
};

} // namespace VexloAnalytics::testing
