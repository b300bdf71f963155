#include "Domain/DownloadImage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Dispatch/Scheduler.h"
#include "Foundation/Url.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/Reactive.h"
#include "Reactive/WhileAlive.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/LoopbackHost.h"
#include "VexloHttpFetcher/URLRequest.h"

namespace VexloDomain {

namespace {
bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

std::uint32_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

// Readers of fixed-width fields; the caller has checked that the field lies within `bytes`.
std::uint32_t littleEndian16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}
std::uint32_t bigEndian16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}
std::uint32_t littleEndian32(std::string_view bytes, std::size_t at)
{
    return littleEndian16(bytes, at) | littleEndian16(bytes, at + 2) << 16;
}
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    return bigEndian16(bytes, at) << 16 | bigEndian16(bytes, at + 2);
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
    // Each format is checked to its end, so a body cut short in transfer, or text that happens
    // to begin with a signature ("BMW ..."), is no picture.
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) {
        // The last chunk is an empty IEND with its fixed checksum.
        constexpr auto end = "\0\0\0\0IEND\xAE\x42\x60\x82"sv;
        return bytes.size() >= 8 + end.size() && bytes.ends_with(end);
    }
    if (startsWith(bytes, "\xFF\xD8\xFF"sv)) {
        // The end-of-image marker, ahead of any zero padding a server adds.
        const auto last = bytes.find_last_not_of('\0');
        return last != std::string_view::npos && last >= 4 && bytes.substr(last - 1, 2) == "\xFF\xD9"sv;
    }
    if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv)) {
        // Header and screen descriptor (13 bytes), then blocks, then the trailer.
        return bytes.size() > 13 && bytes.back() == ';';
    }
    if (startsWith(bytes, "RIFF"sv)) {
        // "RIFF", the length of what follows the first eight bytes, "WEBP", then the chunks.
        return bytes.size() >= 12 && startsWith(bytes.substr(8), "WEBP"sv) && littleEndian32(bytes, 4) >= 4 &&
               littleEndian32(bytes, 4) <= bytes.size() - 8;
    }
    if (startsWith(bytes, "BM"sv)) {
        // The file header's size and pixel offset, within the body and after the headers.
        constexpr std::uint32_t headers = 14 + 12;
        if (bytes.size() < headers) {
            return false;
        }
        const auto size = littleEndian32(bytes, 2);
        const auto offset = littleEndian32(bytes, 10);
        return size >= headers && size <= bytes.size() && offset >= headers && offset < size;
    }
    const bool intel = startsWith(bytes, "II*\0"sv);
    if (intel || startsWith(bytes, "MM\0*"sv)) {
        // The first directory, its entry count and its entries lie within the body.
        if (bytes.size() < 8) {
            return false;
        }
        const std::uint64_t directory = intel ? littleEndian32(bytes, 4) : bigEndian32(bytes, 4);
        if (directory < 8 || directory + 2 > bytes.size()) {
            return false;
        }
        const auto at = static_cast<std::size_t>(directory);
        const std::uint64_t entries = intel ? littleEndian16(bytes, at) : bigEndian16(bytes, at);
        return entries > 0 && directory + 2 + 12 * entries + 4 <= bytes.size();
    }
    return false;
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
    // Nobody waits on a picture: it goes after the rider's own requests and leaves them a
    // connection, however slowly it comes.
    VexloHttpFetcher::URLRequest request(std::move(*url));
    request.priority = VexloHttpFetcher::URLRequest::Priority::low;
    return Result(
        fetcher.data(request)
            .tryMap([failing](const Bytes& body) -> std::expected<std::optional<Bytes>, VexloHttpFetcher::Error> {
                if (body.size() > maximumBytes) {
                    return std::unexpected(VexloHttpFetcher::URLError{
                        VexloHttpFetcher::URLError::Code::dataLengthExceedsMaximum, "Picture too large", failing});
                }
                return isPicture(body) ? std::optional<Bytes>(body) : std::nullopt;
            })
            .catchError([](const VexloHttpFetcher::Error& error) -> Result {
                // An answer with an error status (a 404 page) is a body that is no picture;
                // only a transfer that fails is a failure.
                if (error.as<VexloHttpFetcher::HTTPError>() != nullptr) {
                    return Reactive::Just(std::optional<Bytes>{}).setFailureType<VexloHttpFetcher::Error>();
                }
                return Reactive::Fail<std::optional<Bytes>, VexloHttpFetcher::Error>(error);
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
    m_cancellable =
        optionalImagePublisher(*m_fetcher, address)
            .receiveOn(m_main)
            .sink(
                Reactive::whileAlive(
                    weak,
                    [](DownloadImage& self, const Reactive::Completion<VexloHttpFetcher::Error>& completion) {
                        if (completion.isFailure()) {
                            const auto current = self.image.get();
                            if (!current) {
                                return;
                            }
                            // Observers hear that the load ended; the picture stays.
                            self.image = current;
                        }
                        self.objectWillChange.send();
                    }),
                Reactive::whileAlive(weak, [weak](DownloadImage& self, const std::optional<Bytes>& bytes) {
                    if (!bytes) {
                        return;
                    }
                    self.m_main.schedule(Reactive::whileAlive(
                        weak, [picture = Picture::fromData(*bytes)](DownloadImage& alive) { alive.image = picture; }));
                }));
}

} // namespace VexloDomain
