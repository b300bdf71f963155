/*
 * Gives code that only changes the avatar a narrow interface to depend on; the outcome comes back
 * through the returned publisher, and DezedozClient is the implementation that forwards to the
 * HTTP client.
 */
#pragma once

#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Data.h"

namespace VexloDezedozApi {

/// The avatar upload (see ClientOperations.h). Thread contract: any thread.
class VEXLODEZEDOZAPI_EXPORT ClientActivityType {
public:
    virtual ~ClientActivityType() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<std::string, Error>
    uploadUserAvatar(const std::string& accessToken, const std::optional<std::string>& refreshToken,
                     const std::string& username, const VexloHttpFetcher::Data& userAvatar) const = 0;

protected:
    ClientActivityType() = default;
    // Copying is protected so that a copy made through the base type cannot slice an
    // implementation.
    ClientActivityType(const ClientActivityType&) = default;
    ClientActivityType& operator=(const ClientActivityType&) = default;
};

} // namespace VexloDezedozApi
