/*
 * Logs at error level that a record was left out, with the decoding error copied into the closure
 * so that the message does not depend on the caller's object.
 */
#include "VexloDezedozApi/RecordList.h"

#include <string>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloDezedozApi::detail {

void logLeftOutRecord(const VexloHttpFetcher::DecodingError& error)
{
    LogCentral::Logger::error([error] { return "A record was left out: " + error.description(); }, __FILE__,
                              "decode(reader:)", LogCentral::GenericLogIdentifier);
}

} // namespace VexloDezedozApi::detail
