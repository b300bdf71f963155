/*
 * Reduces errors of the store, the API and the mapping to `UseCaseError`, and gives the use cases
 * one form of log line.
 */
#include "UseCases/UseCaseErrors.h"

#include <utility>

#include "Domain/MappingError.h"
#include "LogCentral/Logger.h"
#include "VexloContainer/Error.h"
#include "VexloDezedozApi/Error.h"

namespace VexloUseCases::UseCaseErrors {

UseCaseError from(const VexloContainer::Error& error)
{
    return {error.message};
}

UseCaseError from(const VexloDezedozApi::Error& error)
{
    const auto status = error.httpStatusCode();
    // The second field is set only for 401 and 403, the statuses for refused access; a 500 leaves
    // it false.
    return {error.localizedDescription(), status == 401 || status == 403};
}

UseCaseError from(const VexloDomain::MappingError& error)
{
    return {error.description()};
}

void log(const UseCaseError& error, std::string_view file, std::string_view function)
{
    LogCentral::Logger::error([description = error.description] { return description; }, file, function,
                              LogCentral::GenericLogIdentifier);
}

void debug(std::string message, std::string_view file, std::string_view function)
{
    // The closure owns the text, so it stays valid whenever the logger evaluates it.
    LogCentral::Logger::debug([message = std::move(message)] { return message; }, file, function,
                              LogCentral::GenericLogIdentifier);
}

} // namespace VexloUseCases::UseCaseErrors
