/*
 * Fetches a full class document, writes it into the background context and saves it there. Both
 * `execute()` forms build a publisher and pass it to `report()`, the one place that moves the
 * result to `main`, updates the registry and answers the caller. The form taking a stored class
 * only finds its address and then follows the path of the address form. An error at any step skips
 * the steps after it and reaches `report()` as the completion.
 */
#include "UseCases/GetDetailMediaItem.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/MediaItemMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "Domain/RecordConversion.h"
#include "Reactive/Fail.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloUseCases {
namespace {

constexpr const char* sourceFile = "UseCases/GetDetailMediaItem";
using MediaItemPtr = std::shared_ptr<VexloContainer::MediaItem>;
using Publisher = Reactive::AnyPublisher<MediaItemPtr, UseCaseError>;

} // namespace

GetDetailMediaItemImpl::GetDetailMediaItemImpl(
    std::shared_ptr<const VexloDezedozApi::MediaItemApiProvider> apiRepository, ManagerStates& managerStates,
    std::shared_ptr<VexloContainer::ObjectContext> backgroundContext, Dispatch::Scheduler& main)
    : m_apiRepository(std::move(apiRepository)), m_managerStates(&managerStates),
      m_backgroundContext(std::move(backgroundContext)), m_main(&main)
{}

Publisher GetDetailMediaItemImpl::publisher(const Foundation::Url& url, RegisterReferences)
{
    // The steps below hold the use case strongly because they need its background context after
    // this call has returned. `shared_from_this()` requires that a `shared_ptr` already owns the
    // object; otherwise it throws.
    auto self = shared_from_this();
    return m_apiRepository->fetchFull(url)
        .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
        .tryMap([self](const VexloDezedozApi::MediaItemDTO& record) -> std::expected<MediaItemPtr, UseCaseError> {
            // Checked before the context is touched, so a refused document neither creates a class
            // nor changes a stored one.
            if (record.blocks.empty()) {
                return std::unexpected(UseCaseError{"The class has no training blocks, so it cannot be ridden."});
            }
            const auto& context = self->m_backgroundContext;
            // Finding and filling the record happen in one turn on the context's queue, so no
            // other work on that queue sees it half written. The call waits for that turn, which
            // is why the inner lambda may capture locals by reference.
            return context->performAndWait([&]() -> std::expected<MediaItemPtr, UseCaseError> {
                auto item = VexloContainer::MediaItem::takeToUpdate(VexloDomain::RecordConversion::toStore(record.uuid),
                                                                    context);
                if (auto updated = VexloDomain::MediaItemMapping::updateFromMediaItemDTO(item, record, context);
                    !updated) {
                    return std::unexpected(UseCaseErrors::from(updated.error()));
                }
                return item;
            });
        })
        .flatMap([self](const MediaItemPtr& item) {
            return VexloDomain::ObjectContextPublishers::saveObjectPublisher(self->m_backgroundContext, item)
                .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); });
        });
}

Publisher GetDetailMediaItemImpl::publisher(const MediaItemPtr& mediaItem, RegisterReferences reference)
{
    // A null class, or one that no longer belongs to a context, gives an empty address instead of
    // a crash. The address is read on the class's own context, which need not be the background
    // one.
    const auto context = mediaItem ? mediaItem->managedObjectContext() : nullptr;
    const auto address = context ? context->performAndWait([&] { return mediaItem->jsonUrl(); }) : std::string();
    auto url = Foundation::Url::parse(address);
    if (!url) {
        // The refusal travels as a failed publisher, so `report()` treats it like a download error
        // and `done` is still called.
        return Reactive::Fail<MediaItemPtr, UseCaseError>(UseCaseError{"The class has no valid document address."});
    }
    return publisher(*url, reference);
}

Reactive::AnyCancellable GetDetailMediaItemImpl::report(Publisher publisher, RegisterReferences reference,
                                                        const char* function, UseCaseOutcome done)
{
    // The subscription holds the use case until its outcome is reported (or it is cancelled):
    // callers make one for each refresh and let it go at once, and a failure, which comes after
    // the chain that held it has ended, must still reach the registry.
    auto self = shared_from_this();
    // The registry is every screen's broadcast; `done` is this refresh's own answer, so a caller
    // never takes another screen's report for it.
    return publisher.receiveOn(*m_main).sink(
        [self, reference, function, done = std::move(done)](const Reactive::Completion<UseCaseError>& completion) {
            // On both paths the registry is updated before `done` runs: a failure is reported just
            // above the call, and on success the value handler has reported `loadedModel` before
            // the completion arrives. A caller can thus read the new state from within `done`.
            if (completion.isFailure()) {
                UseCaseErrors::log(completion.error(), sourceFile, function);
                self->m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                if (done) {
                    done(completion.error());
                }
                return;
            }
            UseCaseErrors::debug("Finished GetDetailMediaItem", sourceFile, function);
            if (done) {
                done(std::nullopt);
            }
        },
        [self, reference](const MediaItemPtr& item) {
            self->m_managerStates->update(VexloDezedozStates::loadedModel(reference, item));
        });
}

Reactive::AnyCancellable GetDetailMediaItemImpl::execute(const Foundation::Url& url, RegisterReferences reference)
{
    // An empty `done` is allowed because `report()` tests it before each call.
    return report(publisher(url, reference), reference, "execute(url:reference:)", {});
}

Reactive::AnyCancellable GetDetailMediaItemImpl::execute(const MediaItemPtr& mediaItem, RegisterReferences reference,
                                                         UseCaseOutcome done)
{
    return report(publisher(mediaItem, reference), reference, "execute(mediaItem:reference:)", std::move(done));
}

} // namespace VexloUseCases
