#include "Domain/ActivityApiPagination.h"

#include "Domain/ActivityMapping.h"
#include "Domain/AuthenticationType.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Reactive.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloDezedozApi/HistoryClient.h"

namespace VexloDomain {

namespace {
constexpr const char* getObservableFunction = "getObservable(page:queryItems:context:)";
using PageOutcome = std::expected<void, std::string>;
} // namespace

ActivityApiPagination::ActivityApiPagination(Rider rider, std::shared_ptr<const VexloDezedozApi::HistoryClient> client,
                                             std::shared_ptr<const AuthenticationType> authentication,
                                             Dispatch::Scheduler& main)
    : m_rider(std::move(rider)), m_client(std::move(client)), m_authentication(std::move(authentication)), m_main(main)
{}

ActivityApiPagination::~ActivityApiPagination()
{
    m_cancellable.cancel();
    LogCentral::Logger::debug("Deinit ActivityApiPagination", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

std::expected<void, VexloContainer::Error> ActivityApiPagination::updateCurrentAmount(const Context& context)
{
    const auto request = VexloContainer::Activity::defaultFetchRequest(m_rider.uuid);
    auto counted = context->performAndWait([&] { return context->count(request); });
    if (!counted) {
        return std::unexpected(counted.error());
    }
    m_currentAmount = static_cast<std::int64_t>(*counted);
    return {};
}

void ActivityApiPagination::getObservable(std::int64_t page, const std::vector<Foundation::UrlQueryItem>& queryItems,
                                          const Context& context)
{
    const auto accessToken = m_authentication->getAccesstoken();
    const auto refreshToken = m_authentication->getRefreshToken();
    if (!accessToken || !refreshToken || !m_rider.username) {
        return;
    }
    m_isDownloading = true;
    const std::weak_ptr<ActivityApiPagination> weak = weak_from_this();
    // Assigning cancels the running request: its end is never observed.
    m_cancellable =
        m_client->getListHistory(*accessToken, *m_rider.username, refreshToken, page, size(), queryItems)
            .map([weak, context](
                     const VexloDezedozApi::PaginationDTO<VexloDezedozApi::ShortActivityDTO>& reply) -> PageOutcome {
                auto self = weak.lock();
                if (!self) {
                    return {};
                }
                self->m_total = reply.total;
                const auto mapping = ActivityMapping::toActivities(reply.list, context).sink([](const auto&) {});
                auto saved = context->performAndWait([&] {
                    return context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{};
                });
                if (!saved) {
                    return std::unexpected(saved.error().message);
                }
                if (auto counted = self->updateCurrentAmount(context); !counted) {
                    return std::unexpected(counted.error().message);
                }
                return {};
            })
            .receiveOn(m_main)
            .sink(
                [weak](const Reactive::Completion<VexloDezedozApi::Error>& completion) {
                    auto self = weak.lock();
                    if (!self) {
                        return;
                    }
                    if (completion.isFailure()) {
                        LogCentral::Logger::error([&] { return completion.error().localizedDescription(); }, __FILE__,
                                                  getObservableFunction, LogCentral::GenericLogIdentifier);
                    } else {
                        LogCentral::Logger::debug("Finished", __FILE__, getObservableFunction,
                                                  LogCentral::GenericLogIdentifier);
                    }
                    self->m_isDownloading = false;
                },
                [](const PageOutcome& outcome) {
                    if (!outcome) {
                        LogCentral::Logger::error(outcome.error(), __FILE__, getObservableFunction,
                                                  LogCentral::GenericLogIdentifier);
                    }
                });
}

void ActivityApiPagination::reset()
{
    m_total = resetTotal;
    m_currentAmount = 0;
}

void ActivityApiPagination::cancel()
{
    m_cancellable.cancel();
}

} // namespace VexloDomain
