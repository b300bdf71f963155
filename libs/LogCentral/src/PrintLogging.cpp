/*
 * Writes `info` descriptions unescaped, so a line break in the text also breaks the output line.
 * Other levels return before any formatting or locking.
 */
#include "LogCentral/PrintLogging.h"

#include <iostream>

namespace LogCentral {

PrintLogging::PrintLogging() : PrintLogging(std::cout) {}

PrintLogging::PrintLogging(std::ostream& out) : m_out(out) {}

void PrintLogging::addMessage(const LogMessage& message)
{
    if (message.level() != LogLevel::info) {
        return;
    }
    std::string line = message.description();
    line.push_back('\n');
    const std::scoped_lock lock(m_mutex);
    m_out << line << std::flush;
}

} // namespace LogCentral
