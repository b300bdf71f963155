/*
 * Hands diagnostic text to syslog under a common prefix, errors unconditionally and debug entries
 * only when switched on by the environment.
 */
#include "SystemLog.h"

#include <cstdlib>
#include <string>
#include <syslog.h>

namespace VexloHttpFetcher::detail {

namespace {

void write(int priority, std::string_view text)
{
    // `syslog` needs text that ends in a null byte, which a `string_view` does not promise, hence
    // the copy.
    const std::string line(text);
    ::syslog(priority, "VexloHttpFetcher: %s", line.c_str());
}

bool debugEnabled()
{
    // Read once, at the first debug entry. Setting the variable later changes nothing, and an
    // empty value also switches it on.
    static const bool enabled = std::getenv("VEXLO_HTTP_DEBUG") != nullptr;
    return enabled;
}

} // namespace

void systemLogDebug(std::string_view text)
{
    if (debugEnabled()) {
        write(LOG_DEBUG, text);
    }
}

void systemLogError(std::string_view text)
{
    write(LOG_ERR, text);
}

} // namespace VexloHttpFetcher::detail
