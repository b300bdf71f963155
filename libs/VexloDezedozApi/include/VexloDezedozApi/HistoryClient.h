/*
 * Separates reading a rider's history from the other service operations, so a screen or store can
 * depend on these two reads alone. Both report through publishers, and DezedozClient implements
 * them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/UrlQueryItem.h"
#include "Reactive/AnyPublisher.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/HistoryListDTO.h"
#include "VexloDezedozApi/PaginationDTO.h"
#include "VexloDezedozApi/ShortActivityDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"

namespace VexloDezedozApi {

/// The rider's history, paged or whole (see ClientOperations.h). Thread contract: any thread.
class VEXLODEZEDOZAPI_EXPORT HistoryClient {
public:
    virtual ~HistoryClient() = default;

    // Token and user name are adjacent strings, as page and size are adjacent integers, so the
    // compiler cannot catch a swap.
    [[nodiscard]] virtual Reactive::AnyPublisher<PaginationDTO<ShortActivityDTO>, Error>
    getListHistory(const std::string& accessToken, const std::string& username,
                   const std::optional<std::string>& refreshToken, std::int64_t page, std::int64_t size,
                   const std::vector<Foundation::UrlQueryItem>& queryItems) const = 0;
    // Takes the user name before the token, the reverse of getListHistory.
    [[nodiscard]] virtual Reactive::AnyPublisher<HistoryListDTO, Error>
    getHistory(const std::string& username, const std::string& accessToken,
               const std::optional<std::string>& refreshToken) const = 0;

protected:
    // Protected, so only derived classes can construct this base.
    HistoryClient() = default;
    HistoryClient(const HistoryClient&) = default;
    HistoryClient& operator=(const HistoryClient&) = default;
};

} // namespace VexloDezedozApi
