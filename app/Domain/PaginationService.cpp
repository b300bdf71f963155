#include "Domain/PaginationService.h"

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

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
    (void)paginator->updateCurrentAmount(context);
    // One forwarding is enough however often the screen starts the list again.
    m_subscribers.removeAll();
    m_subscribers.insert(paginator->isDownloadingPublisher().receiveOn(m_main).sink(
        [this](const bool& downloading) { isDownloading = downloading; }));
    m_pagination->start(context);
}

void PaginationService::cancel()
{
    m_pagination->cancel();
}

} // namespace VexloDomain
