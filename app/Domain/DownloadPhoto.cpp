/*
 * Finds a picture's address and cached bytes on the object context's queue, then hops to the main
 * scheduler to publish the cached bytes or start a download. The cache name made during the lookup
 * travels with the address, so the download saves under the name a later lookup will ask for. Both
 * hops and the download's callbacks hold their target weakly, so work still pending does not
 * prolong its life. A single member holds the running download's subscription, and the destructor
 * cancels it.
 */
#include "Domain/DownloadPhoto.h"

#include "Dispatch/Scheduler.h"
#include "Domain/CacheService.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Reactive.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain {

namespace {
// Both log lines of a download carry this name, because __FILE__ and a lambda's own name would not
// tell which call they came from.
constexpr const char* fetchFunction = "fetch(uuid:backgroundContext:sizeImage:)";
}

DownloadPhoto::DownloadPhoto(VexloContainer::Uuid uuid, std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher,
                             Dispatch::Scheduler& main)
    : m_uuid(uuid), m_fetcher(std::move(fetcher)), m_main(main),
      m_queue(std::make_shared<ReadWriteLock>(uuid.uuidString()))
{}

DownloadPhoto::~DownloadPhoto()
{
    m_cancellable.cancel();
    LogCentral::Logger::debug([&] { return "Deinit DownloadPhoto " + m_uuid.uuidString(); }, __FILE__, "deinit",
                              LogCentral::GenericLogIdentifier);
}

// The two sizes of one picture get separate entries, "<uuid>-small" and "<uuid>-big"; the "jpg"
// ending is not part of the name and is passed to the cache separately.
std::string DownloadPhoto::cacheName(const VexloContainer::Uuid& uuid, SizeImage sizeImage)
{
    return uuid.uuidString() + (sizeImage == SizeImage::small ? "-small" : "-big");
}

void DownloadPhoto::fetch(const VexloContainer::Uuid& uuid,
                          const std::shared_ptr<VexloContainer::ObjectContext>& backgroundContext, SizeImage sizeImage)
{
    // The lookup below captures this shared pointer, so its lock stays alive even if another fetch
    // replaces the member before the lookup has run.
    m_queue = std::make_shared<ReadWriteLock>(uuid.uuidString());
    // The class's address and the cached file are read on the context's queue, which a page
    // being saved may hold for a while; only the outcome comes back to the main queue.
    const std::weak_ptr<DownloadPhoto> weak = weak_from_this();
    const std::weak_ptr<VexloContainer::ObjectContext> weakContext = backgroundContext;
    // The scheduler is captured by reference, not through this object, so it has to outlive the
    // work queued here.
    backgroundContext->perform(Reactive::whileAlive(
        weakContext, [weak, uuid, sizeImage, lock = m_queue, &main = m_main](VexloContainer::ObjectContext& context) {
            // Stays empty when the lookup fails, when no item has this uuid, or when the item has
            // no address of a usable size.
            std::optional<std::string> address;
            if (auto found = context.fetch(VexloContainer::MediaItem::fetchRequest(uuid)); found && !found->empty()) {
                const auto& item = found->front();
                address = item->urlThumbnailSmall();
                // The small address is the fallback: a big request uses the big address if there
                // is one and otherwise keeps the small one. A small request never takes the big
                // address.
                if (sizeImage == SizeImage::big && item->urlThumbnailBig()) {
                    address = item->urlThumbnailBig();
                }
            }
            // Without an address the work ends here, before the cache is read, so `image` keeps
            // its value.
            if (!address) {
                return;
            }
            auto name = cacheName(uuid, sizeImage);
            auto cached = CacheService::load(name, "jpg", *lock);
            // Cached bytes that are no picture count as a miss. The download that follows saves
            // under the same name.
            if (cached && !DownloadImage::isPicture(*cached)) {
                cached.reset();
            }
            // `image` is published to the UI, so it is set only after the hop back to the main
            // queue. The address, name and bytes are moved into the closure, since the locals end
            // with this block.
            main.schedule(Reactive::whileAlive(weak, [sizeImage, address = std::move(*address), name = std::move(name),
                                                      cached = std::move(cached)](DownloadPhoto& self) {
                if (cached) {
                    self.image = *cached;
                    return;
                }
                self.download(address, name, sizeImage);
            }));
        }));
}

void DownloadPhoto::download(const std::string& address, const std::string& name, SizeImage sizeImage)
{
    const std::weak_ptr<DownloadPhoto> weak = weak_from_this();
    // Points at a string literal, so the completion handler can keep the bare pointer after this
    // function has returned.
    const char* sizeText = sizeImage == SizeImage::small ? "small" : "big";
    // The member has to keep the subscription, as the result arrives after this function returns.
    // It has room for one: a further download takes the place of the one before.
    m_cancellable =
        DownloadImage::optionalImagePublisher(*m_fetcher, address)
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(
                      weak,
                      [sizeText](DownloadPhoto&, const Reactive::Completion<VexloHttpFetcher::Error>& completion) {
                          // A failed transfer is only logged; `image` is not touched, so a picture
                          // already shown stays.
                          if (completion.isFailure()) {
                              LogCentral::Logger::error([&] { return completion.error().localizedDescription(); },
                                                        __FILE__, fetchFunction, LogCentral::GenericLogIdentifier);
                          } else {
                              LogCentral::Logger::info(std::string("Descargada ") + sizeText, __FILE__, fetchFunction,
                                                       LogCentral::GenericLogIdentifier);
                          }
                      }),
                  Reactive::whileAlive(weak,
                                       [name](DownloadPhoto& self, const std::optional<DownloadImage::Bytes>& bytes) {
                                           if (!bytes) {
                                               // Nothing came to keep or to tell: the stream
                                               // ends here, before its completion's log line.
                                               self.image = std::nullopt;
                                               self.m_cancellable.cancel();
                                               return;
                                           }
                                           // Saved under the name that `fetch` looked up, so a
                                           // later request for this uuid and size can be answered
                                           // from the cache.
                                           CacheService::save(name, "jpg", *bytes, *self.m_queue);
                                           self.image = bytes;
                                       }));
}

} // namespace VexloDomain
