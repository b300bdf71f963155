/*
 * Takes over the parts of a message and joins them into its description, which leaves the file
 * out.
 */
#include "LogCentral/LogMessage.h"

#include <utility>

namespace LogCentral {

LogMessage::LogMessage(std::string_view file, std::string function, std::string text, LogLevel level,
                       std::string bundleIdentifier)
    : m_file(lastPathComponent(file)), m_function(std::move(function)), m_text(std::move(text)), m_level(level),
      m_bundleIdentifier(std::move(bundleIdentifier))
{}

std::string LogMessage::description() const
{
    const std::string_view level = rawValue(m_level);
    std::string result;
    // The fixed pieces " - ", ": func " and " - " take 3 + 7 + 3 = 13 characters, so 14 is enough
    // to append without growing again.
    result.reserve(m_bundleIdentifier.size() + level.size() + m_function.size() + m_text.size() + 14);
    result.append(m_bundleIdentifier).append(" - ").append(level).append(": func ");
    result.append(m_function).append(" - ").append(m_text);
    return result;
}

std::string_view LogMessage::lastPathComponent(std::string_view path) noexcept
{
    const auto slash = path.rfind('/');
    // A path that ends in a slash gives an empty name: in "/a/b/" the last slash is at 4 and the
    // rest starts at the end, 5.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace LogCentral
