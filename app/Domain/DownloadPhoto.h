#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Domain/DownloadImage.h"
#include "Domain/ReadWriteLock.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainer {
class ObjectContext;
}

namespace VexloDomain {

/// The picture of one stored class in one size, from the cache or else downloaded (and then
/// cached; a failed download or a body that is no picture caches nothing). `image` holds the
/// picture's bytes for the UI layer to decode.
/// Thread contract: main thread; held by shared_ptr (downloads hold it weakly).
class DownloadPhoto : public std::enable_shared_from_this<DownloadPhoto> {
public:
    enum class SizeImage { small, big };

    DownloadPhoto(VexloContainer::Uuid uuid, std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher,
                  Dispatch::Scheduler& main);
    ~DownloadPhoto();
    DownloadPhoto(const DownloadPhoto&) = delete;
    DownloadPhoto& operator=(const DownloadPhoto&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::optional<DownloadImage::Bytes>> image{objectWillChange, std::nullopt};

    /// Sets `image` on a later turn of the main queue, or leaves it (no stored class, a failed
    /// transfer, which is logged). A download logs "Descargada small" or "Descargada big" once
    /// it has ended; a body that is no picture (an error page, a cut-short body) sets `image`
    /// to none and logs nothing. Returns at once: the class is looked up and the cache read on
    /// `backgroundContext`'s queue.
    void fetch(const VexloContainer::Uuid& uuid,
               const std::shared_ptr<VexloContainer::ObjectContext>& backgroundContext, SizeImage sizeImage);

    static std::string cacheName(const VexloContainer::Uuid& uuid, SizeImage sizeImage);

    friend bool operator==(const DownloadPhoto& lhs, const DownloadPhoto& rhs) { return lhs.m_uuid == rhs.m_uuid; }

private:
    void download(const std::string& address, const std::string& name, SizeImage sizeImage);

    VexloContainer::Uuid m_uuid;
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_fetcher;
    Dispatch::Scheduler& m_main;
    std::shared_ptr<ReadWriteLock> m_queue;
    Reactive::AnyCancellable m_cancellable;
};

} // namespace VexloDomain
