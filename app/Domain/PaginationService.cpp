#include "Domain/PaginationService.h"

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain {

PaginationService::PaginationService(std::shared_ptr<ApiPaginationProtocol> apiPaginator, Dispatch::Scheduler& main)
    : m_main(main), m_pagination(std::make_shared<Pagination>(std::move(apiPaginator), main))
{}

PaginationService::~PaginationService()
{
    m_pagination->cancel();
    LogCentral::Logger::debug("deinit PaginationService", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void PaginationService::start(const ApiPaginationProtocol::Context& context)
{
    const auto& paginator = m_pagination->apiPaginator();
    // One forwarding is enough however often the screen starts the list again.
    m_subscribers.removeAll();
    m_subscribers.insert(paginator->isDownloadingPublisher().receiveOn(m_main).sink(
        [this](const bool& downloading) { isDownloading = downloading; }));
    // The stored items are counted on the context's queue, which a page being saved may hold for
    // a while: the engine, which asks for a page only while fewer are stored than the service
    // has, starts once they are counted.
    const auto start = ++m_starts->count;
    const std::weak_ptr<Starts> starts = m_starts;
    const std::weak_ptr<ApiPaginationProtocol> weakPaginator = paginator;
    context->perform([starts, weakPaginator, context, start, &main = m_main] {
        if (auto counting = weakPaginator.lock()) {
            (void)counting->updateCurrentAmount(context);
        }
        main.schedule(Reactive::whileAlive(starts, [context, start](Starts& current) {
            if (current.count == start) {
                current.owner->m_pagination->start(context);
            }
        }));
    });
}

void PaginationService::cancel()
{
    ++m_starts->count;
    m_pagination->cancel();
}

} // namespace VexloDomain
