#pragma once

#include <string>
#include <string_view>

#include "UseCases/VexloDezedozStates.h"

namespace VexloContainer {
struct Error;
} // namespace VexloContainer
namespace VexloDezedozApi {
class Error;
} // namespace VexloDezedozApi
namespace VexloDomain {
struct MappingError;
} // namespace VexloDomain

/// The lower layers' errors as the use cases report them, and their one log line.
/// Thread contract: any thread.
namespace VexloUseCases::UseCaseErrors {

UseCaseError from(const VexloContainer::Error& error);
UseCaseError from(const VexloDezedozApi::Error& error);
UseCaseError from(const VexloDomain::MappingError& error);

/// Logs `error`'s description at error level for `function` of `file`.
void log(const UseCaseError& error, std::string_view file, std::string_view function);
/// Logs `message` at debug level for `function` of `file`.
void debug(std::string message, std::string_view file, std::string_view function);

} // namespace VexloUseCases::UseCaseErrors
