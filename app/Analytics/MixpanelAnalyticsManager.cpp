/*
 * Forwards the analytics module's calls to one shared usage client, putting a filter in front of
 * the calls that carry properties. Event and super properties go through `converted`, which either
 * refuses the set or returns a reduced copy; people properties are tested one at a time. Errors
 * reported here come from the setup in `make` or from a value that is not accepted. Whether the
 * data reaches the service is not reported back, because the client only queues it.
 */
#include "Analytics/MixpanelAnalyticsManager.h"

#include <chrono>
#include <utility>

#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "Analytics/PeopleConstants.h"
#include "Analytics/PropertyPrivacy.h"
#include "Analytics/UsageAnalyticsClient.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloAnalytics {

namespace {

/// The properties the client may take: none of another kind, none private.
std::expected<AnalyticsProperties, ErrorManagerAnalytics> converted(const AnalyticsProperties& properties)
{
    // Acceptance is checked over the whole set before anything is filtered. A private entry with
    // an unaccepted value therefore fails the call instead of being silently removed.
    for (const auto& [key, value] : properties) {
        if (!value.isAccepted()) {
            return std::unexpected(ErrorManagerAnalytics::propertieInvalid);
        }
    }
    return PropertyPrivacy::withoutPrivateEntries(properties);
}

} // namespace

std::expected<std::shared_ptr<MixpanelAnalyticsManager>, ErrorManagerAnalytics>
MixpanelAnalyticsManager::make(const Foundation::UserDefaults& defaults, const ClientForToken& clientFor)
{
    // The `optional` covers a key that is not stored, and the `empty` test covers one stored
    // without text. Both end in the same error, so `clientFor` can rely on a non-empty token.
    const auto token = defaults.string(rawValue(ConstantsAnalytics::MixPanelToken));
    if (!token || token->empty()) {
        return std::unexpected(ErrorManagerAnalytics::mixpanelTokenNotFound);
    }
    auto client = clientFor(*token);
    // A null client is the factory's way of saying it could not build one. Stopping here keeps
    // `m_client` non-null for managers built by `make`, and the other methods dereference it
    // without a check.
    if (!client) {
        return std::unexpected(ErrorManagerAnalytics::serviceAddressNotFound);
    }
    client->setLoggingEnabled(false);
    // This replaces the interval the client was built with and restarts its timer, so the first
    // periodic flush comes ten seconds from here.
    client->setFlushInterval(std::chrono::seconds(10));
    return std::make_shared<MixpanelAnalyticsManager>(std::move(client));
}

MixpanelAnalyticsManager::MixpanelAnalyticsManager(std::shared_ptr<UsageAnalyticsClient> client)
    : m_client(std::move(client))
{}

void MixpanelAnalyticsManager::identify(const std::string& userId)
{
    LogCentral::Logger::debug([&] { return "MixPanel userID: " + userId; }, __FILE__, "identify(userId:)",
                              LogCentral::GenericLogIdentifier);
    m_client->identify(userId);
    LogCentral::Logger::debug([&] { return "MixPanel userID before: " + m_client->distinctId(); }, __FILE__,
                              "identify(userId:)", LogCentral::GenericLogIdentifier);
}

std::expected<void, ErrorManagerAnalytics> MixpanelAnalyticsManager::createAlias(const std::string& alias,
                                                                                 const std::string& distinctId)
{
    // The alias event is queued only when the alias differs from the one the client remembers, so
    // repeating a call does not queue it twice. The identity is switched in either case.
    if (m_client->alias() != alias) {
        m_client->createAlias(alias, distinctId);
    }
    m_client->identify(distinctId);
    return {};
}

std::expected<void, ErrorManagerAnalytics> MixpanelAnalyticsManager::track(const EventAnalytics& event)
{
    const auto properties = event.properties();
    // No property dictionary at all is valid: the event still goes out, carrying just what the
    // client adds itself. An empty dictionary takes the longer path below with the same result.
    if (!properties) {
        m_client->track(event.eventName(), {});
        return {};
    }
    auto values = converted(*properties);
    if (!values) {
        return std::unexpected(values.error());
    }
    m_client->track(event.eventName(), *values);
    return {};
}

std::expected<void, ErrorManagerAnalytics>
MixpanelAnalyticsManager::registerSuperProperties(const AnalyticsProperties& properties)
{
    // A refused set leaves the registered super properties untouched, since nothing is handed over
    // before the whole set has passed.
    auto values = converted(properties);
    if (!values) {
        return std::unexpected(values.error());
    }
    m_client->registerSuperProperties(*values);
    return {};
}

void MixpanelAnalyticsManager::unregisterSuperProperty(const std::string& name)
{
    m_client->unregisterSuperProperty(name);
}

void MixpanelAnalyticsManager::time(const std::string& event)
{
    m_client->time(event);
}

void MixpanelAnalyticsManager::clearTimedEvents()
{
    m_client->clearTimedEvents();
}

std::expected<void, ErrorManagerAnalytics> MixpanelAnalyticsManager::clearSuperProperties()
{
    m_client->clearSuperProperties();
    return {};
}

void MixpanelAnalyticsManager::reset()
{
    m_client->setAlias(std::nullopt);
    m_client->reset();
}

void MixpanelAnalyticsManager::incrementPeopleProperty(const std::string& name, double by)
{
    // A number cannot hold an address, so here the name alone decides. A private name is skipped
    // without telling the caller.
    if (!PropertyPrivacy::isPrivate(name, by)) {
        m_client->peopleIncrement(name, by);
    }
}

std::expected<void, ErrorManagerAnalytics>
MixpanelAnalyticsManager::setPeopleProperty(const std::string& name, const AnalyticsValue& value, bool overwrite)
{
    if (!value.isAccepted()) {
        return std::unexpected(ErrorManagerAnalytics::propertieInvalid);
    }
    // The profile's own e-mail entry is the one place the rider's address is sent.
    if (name != rawValue(PeopleConstants::KS_EMAIL) && PropertyPrivacy::isPrivate(name, value)) {
        // Withholding a private entry counts as success. Callers get an error only for an
        // unaccepted value, which is tested first.
        return {};
    }
    // Overwriting queues a `$set` update. Otherwise `$set_once` leaves it to the service to keep a
    // value the profile already has.
    if (overwrite) {
        m_client->peopleSet({{name, value}});
    } else {
        m_client->peopleSetOnce({{name, value}});
    }
    return {};
}

void MixpanelAnalyticsManager::flush()
{
    m_client->flush();
}

} // namespace VexloAnalytics
