#include "Domain/DownloadImage.h"

#include <algorithm>
#include <cctype>

#include "Dispatch/Scheduler.h"
#include "Foundation/Url.h"
#include "Reactive/Fail.h"
#include "Reactive/Reactive.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/LoopbackHost.h"
#include "VexloHttpFetcher/URLRequest.h"

namespace VexloDomain {

namespace {
bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}
} // namespace

bool DownloadImage::isPicture(std::string_view bytes) noexcept
{
    using namespace std::string_view_literals;
    // A WebP file is "RIFF", four length bytes, then "WEBP"; a shorter body is no picture.
    constexpr auto webpTagOffset = std::string_view::size_type{8};
    const bool webp = startsWith(bytes, "RIFF"sv) && bytes.size() > webpTagOffset &&
                      startsWith(bytes.substr(webpTagOffset), "WEBP"sv);
    return startsWith(bytes, "\x89PNG\r\n\x1a\n"sv) || startsWith(bytes, "\xFF\xD8\xFF"sv) ||
           startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv) || webp || startsWith(bytes, "II*\0"sv) ||
           startsWith(bytes, "MM\0*"sv) || startsWith(bytes, "BM"sv);
}

bool DownloadImage::isAllowedAddress(std::string_view address)
{
    const auto text = lowered(address);
    if (text.find("..") != std::string::npos || text.find("%2e%2e") != std::string::npos ||
        text.find("%2e.") != std::string::npos || text.find(".%2e") != std::string::npos) {
        return false;
    }
    const auto url = Foundation::Url::parse(address);
    if (!url) {
        return false;
    }
    const auto scheme = lowered(url->scheme());
    const auto host = lowered(url->host());
    return scheme == "https" || (scheme == "http" && VexloHttpFetcher::isLoopbackHost(host));
}

Reactive::AnyPublisher<std::optional<DownloadImage::Bytes>, VexloHttpFetcher::Error>
DownloadImage::optionalImagePublisher(const VexloHttpFetcher::HTTPFetcher& fetcher, std::string_view address)
{
    using Result = Reactive::AnyPublisher<std::optional<Bytes>, VexloHttpFetcher::Error>;
    std::optional<Foundation::Url> url;
    if (isAllowedAddress(address)) {
        if (auto parsed = Foundation::Url::parse(address)) {
            url = std::move(*parsed);
        }
    }
    if (!url) {
        return Reactive::Fail<std::optional<Bytes>, VexloHttpFetcher::Error>(
            VexloHttpFetcher::URLError{VexloHttpFetcher::URLError::Code::unsupportedURL,
                                       "Picture addresses are https (http only to loopback)", std::string(address)});
    }
    const std::string failing(address);
    return Result(
        fetcher.data(VexloHttpFetcher::URLRequest(std::move(*url)))
            .tryMap([failing](const Bytes& body) -> std::expected<std::optional<Bytes>, VexloHttpFetcher::Error> {
                if (body.size() > maximumBytes) {
                    return std::unexpected(VexloHttpFetcher::URLError{
                        VexloHttpFetcher::URLError::Code::dataLengthExceedsMaximum, "Picture too large", failing});
                }
                return isPicture(body) ? std::optional<Bytes>(body) : std::nullopt;
            }));
}

Reactive::AnyPublisher<std::optional<DownloadImage::Bytes>, Reactive::Never>
DownloadImage::imagePublisher(const VexloHttpFetcher::HTTPFetcher& fetcher, std::string_view address)
{
    return optionalImagePublisher(fetcher, address).replaceError(std::nullopt);
}

DownloadImage::DownloadImage(std::optional<Picture> placeholder, std::string url,
                             std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher, Dispatch::Scheduler& main)
    : image(objectWillChange, std::move(placeholder)), m_url(std::move(url)), m_fetcher(std::move(fetcher)),
      m_main(main)
{}

DownloadImage::~DownloadImage()
{
    m_cancellable.cancel();
}

void DownloadImage::loadImage(std::string_view address, std::string defaultImage, ImageBinding binding)
{
    m_cancellable = imagePublisher(*m_fetcher, address)
                        .receiveOn(m_main)
                        .sink([defaultImage = std::move(defaultImage),
                               binding = std::move(binding)](const std::optional<Bytes>& bytes) {
                            binding(bytes ? Picture::fromData(*bytes) : Picture::named(defaultImage));
                        });
}

void DownloadImage::load(std::string_view address)
{
    const std::weak_ptr<DownloadImage> weak = weak_from_this();
    m_cancellable = optionalImagePublisher(*m_fetcher, address)
                        .receiveOn(m_main)
                        .sink(
                            [weak](const Reactive::Completion<VexloHttpFetcher::Error>& completion) {
                                auto self = weak.lock();
                                if (!self) {
                                    return;
                                }
                                if (completion.isFailure()) {
                                    const auto current = self->image.get();
                                    if (!current) {
                                        return;
                                    }
                                    // Observers hear that the load ended; the picture stays.
                                    self->image = current;
                                }
                                self->objectWillChange.send();
                            },
                            [weak](const std::optional<Bytes>& bytes) {
                                auto self = weak.lock();
                                if (!self || !bytes) {
                                    return;
                                }
                                self->m_main.schedule([weak, picture = Picture::fromData(*bytes)] {
                                    if (auto alive = weak.lock()) {
                                        alive->image = picture;
                                    }
                                });
                            });
}

} // namespace VexloDomain
