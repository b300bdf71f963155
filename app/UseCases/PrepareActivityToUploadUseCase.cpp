/*
 * Holds one activity and a clock and passes both to `UploadActivityUseCaseImpl::prepare` at each
 * `execute()`, with no preparation logic or stored result of its own.
 */
#include "UseCases/PrepareActivityToUploadUseCase.h"

#include <utility>

#include "UseCases/UploadActivityUseCase.h"

namespace VexloUseCases {

PrepareActivityToUploadUseCaseImpl::PrepareActivityToUploadUseCaseImpl(
    std::shared_ptr<VexloContainer::Activity> activity, Clock now)
    : m_activity(std::move(activity)), m_now(clockOrSystem(std::move(now)))
{}

Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>
PrepareActivityToUploadUseCaseImpl::execute()
{
    return UploadActivityUseCaseImpl::prepare(m_activity, m_now);
}

} // namespace VexloUseCases
