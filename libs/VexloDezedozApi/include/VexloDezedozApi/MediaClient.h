/*
 * Groups the catalogue reads behind one interface: paged lists, suggestions and a single class by
 * address. The two list calls need an access token, while the detail call needs only the address;
 * DezedozClient implements all three.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/UrlQueryItem.h"
#include "Reactive/AnyPublisher.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/PaginationDTO.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"
#include "VexloDezedozApi/ShortMediaItemListDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"

namespace VexloDezedozApi {

/// Catalogue pages, suggested classes and one class in full (see ClientOperations.h).
/// Thread contract: any thread.
class VEXLODEZEDOZAPI_EXPORT MediaClient {
public:
    virtual ~MediaClient() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<PaginationDTO<ShortMediaItemDTO>, Error>
    getListOfClasses(const std::string& accessToken, const std::optional<std::string>& refreshToken, std::int64_t page,
                     std::int64_t size, const std::vector<Foundation::UrlQueryItem>& queryItems) const = 0;
    // Both optional numbers have the same type, so their order matters: a lone value passed first
    // is taken as the limit.
    [[nodiscard]] virtual Reactive::AnyPublisher<ShortMediaItemListDTO, Error>
    getRandomListOfClasses(const std::string& accessToken, const std::string& userId, std::optional<std::int64_t> limit,
                           std::optional<std::int64_t> ignoredLastDone,
                           const std::vector<Foundation::UrlQueryItem>& queryItems) const = 0;
    // The view does not own its text, so an implementation that works on after returning must copy
    // what it needs.
    [[nodiscard]] virtual Reactive::AnyPublisher<MediaItemDTO, Error> getItemDetail(std::string_view url) const = 0;

protected:
    MediaClient() = default;
    MediaClient(const MediaClient&) = default;
    MediaClient& operator=(const MediaClient&) = default;
};

} // namespace VexloDezedozApi
