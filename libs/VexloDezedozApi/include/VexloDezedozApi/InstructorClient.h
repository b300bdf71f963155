/*
 * Lets code that needs just the instructor list depend on a single call, which DezedozClient
 * implements.
 */
#pragma once

#include <string>

#include "Reactive/AnyPublisher.h"
#include "VexloDezedozApi/Error.h"
#include "VexloDezedozApi/InstructorListDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"

namespace VexloDezedozApi {

/// The instructors (see ClientOperations.h). Thread contract: any thread.
class VEXLODEZEDOZAPI_EXPORT InstructorClient {
public:
    virtual ~InstructorClient() = default;

    // The refresh token is a plain string here, not an optional as in the other interfaces, so
    // callers must always supply one.
    [[nodiscard]] virtual Reactive::AnyPublisher<InstructorListDTO, Error>
    getInstructors(const std::string& accessToken, const std::string& refreshToken) const = 0;

protected:
    InstructorClient() = default;
    InstructorClient(const InstructorClient&) = default;
    InstructorClient& operator=(const InstructorClient&) = default;
};

} // namespace VexloDezedozApi
