#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Domain/Picture.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/Error.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloDomain {

/// Picture downloads. Bytes are passed on undecoded (the UI layer decodes them) but checked to
/// be a whole picture: its signature and its structure to the end. Server-supplied addresses are fetched only over
/// https (plain http only to loopback); a `file:` address, one with a ".." segment, or a body larger than
/// `maximumBytes` is refused. The static streams serve the thumbnail and avatar loaders; an instance feeds one image
/// slot (`image`) from one address and keeps no cache. Thread contract: the static members on any thread (their streams
/// deliver on the fetcher's delivery thread); an instance on the main thread, held by shared_ptr (loads hold it
/// weakly), its results delivered on a later turn of the main queue.
class DownloadImage : public std::enable_shared_from_this<DownloadImage> {
public:
    using Bytes = VexloHttpFetcher::Data;
    using ImageBinding = std::function<void(const Picture&)>;

    static constexpr std::size_t maximumBytes = std::size_t{16} * 1024 * 1024;

    /// Whether `bytes` are a whole PNG, JPEG, GIF, WebP, TIFF or BMP picture: the signature, and
    /// the end the format gives (PNG's IEND chunk, JPEG's end marker, GIF's trailer) or the
    /// lengths and offsets its header declares (WebP, BMP, TIFF) within the body.
    static bool isPicture(std::string_view bytes) noexcept;
    /// Whether `address` may be fetched.
    static bool isAllowedAddress(std::string_view address);

    /// One value, the picture's bytes or none when the body is no picture (an answer with an
    /// error status included), then the end; or the transfer failure (a refused address and a
    /// body over `maximumBytes` included).
    static Reactive::AnyPublisher<std::optional<Bytes>, VexloHttpFetcher::Error>
    optionalImagePublisher(const VexloHttpFetcher::HTTPFetcher& fetcher, std::string_view address);

    /// The picture's bytes, or none (the caller then shows its default picture). Never fails.
    static Reactive::AnyPublisher<std::optional<Bytes>, Reactive::Never>
    imagePublisher(const VexloHttpFetcher::HTTPFetcher& fetcher, std::string_view address);

    /// `image` starts as `placeholder`; `url` never changes.
    DownloadImage(std::optional<Picture> placeholder, std::string url,
                  std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher, Dispatch::Scheduler& main);
    ~DownloadImage();
    DownloadImage(const DownloadImage&) = delete;
    DownloadImage& operator=(const DownloadImage&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::optional<Picture>> image;

    [[nodiscard]] const std::string& url() const noexcept { return m_url; }

    /// Loads `address` into `binding`: the downloaded picture, or the program's picture named
    /// `defaultImage` when the transfer fails or the body is no picture. Replaces (and so
    /// cancels) the load in flight.
    void loadImage(std::string_view address, std::string defaultImage, ImageBinding binding);
    /// Loads `address` into `image` on a later turn of the main queue. A failed transfer or a
    /// body that is no picture leaves `image` as it was (observers are told the load ended).
    void load(std::string_view address);

    /// Equal when the addresses are.
    friend bool operator==(const DownloadImage& lhs, const DownloadImage& rhs) { return lhs.m_url == rhs.m_url; }

private:
    std::string m_url;
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_fetcher;
    Dispatch::Scheduler& m_main;
    Reactive::AnyCancellable m_cancellable;
};

} // namespace VexloDomain

template <>
struct std::hash<VexloDomain::DownloadImage> {
    std::size_t operator()(const VexloDomain::DownloadImage& download) const noexcept
    {
        return std::hash<std::string>{}(download.url());
    }
};
