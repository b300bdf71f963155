#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloHttpFetcher/Data.h"
#include "VexloHttpFetcher/Error.h"

namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloDomain {

/// Picture downloads. Bytes are passed on undecoded (the UI layer decodes them) but checked to
/// be a picture by their signature. Server-supplied addresses are fetched only over https
/// (plain http only to loopback); a `file:` address, one with a ".." segment, or a body larger
/// than `maximumBytes` is refused.
/// Thread contract: any thread; the streams deliver on the fetcher's delivery thread.
namespace DownloadImage {

using Bytes = VexloHttpFetcher::Data;

inline constexpr std::size_t maximumBytes = std::size_t{16} * 1024 * 1024;

/// Whether `bytes` start like a PNG, JPEG, GIF, WebP, TIFF or BMP picture.
bool isPicture(std::string_view bytes) noexcept;
/// Whether `address` may be fetched.
bool isAllowedAddress(std::string_view address);

/// One value, the picture's bytes or none when the body is no picture, then the end; or the
/// transfer failure (a refused address included).
Reactive::AnyPublisher<std::optional<Bytes>, VexloHttpFetcher::Error>
optionalImagePublisher(const VexloHttpFetcher::HTTPFetcher& fetcher, std::string_view address);

/// The picture's bytes, or none (the caller then shows its default picture). Never fails.
Reactive::AnyPublisher<std::optional<Bytes>, Reactive::Never>
imagePublisher(const VexloHttpFetcher::HTTPFetcher& fetcher, std::string_view address);

} // namespace DownloadImage

} // namespace VexloDomain
