#pragma once

#include <string>
#include <string_view>

#include "LogCentral/LogCentralExport.h"
#include "LogCentral/LogLevel.h"

namespace LogCentral {

/// One message that passed the logger's filters, as handed to every sink. An immutable value;
/// safe to copy and read from any thread.
class LOGCENTRAL_EXPORT LogMessage {
public:
    /// `file` is the caller's source path; only its last "/"-separated component is kept
    /// ("/a/b/Model.cpp" keeps "Model.cpp", a path ending in "/" keeps "").
    LogMessage(std::string_view file, std::string function, std::string text, LogLevel level,
               std::string bundleIdentifier);

    [[nodiscard]] const std::string& file() const noexcept { return m_file; }
    [[nodiscard]] const std::string& function() const noexcept { return m_function; }
    /// The rendered message.
    [[nodiscard]] const std::string& text() const noexcept { return m_text; }
    [[nodiscard]] LogLevel level() const noexcept { return m_level; }
    /// The module identifier the caller passed.
    [[nodiscard]] const std::string& bundleIdentifier() const noexcept { return m_bundleIdentifier; }

    /// "<bundleIdentifier> - <level>: func <function> - <text>"; the file is not part of it.
    [[nodiscard]] std::string description() const;

    /// The last "/"-separated component of `path`.
    [[nodiscard]] static std::string_view lastPathComponent(std::string_view path) noexcept;

private:
    std::string m_file;
    std::string m_function;
    std::string m_text;
    LogLevel m_level;
    std::string m_bundleIdentifier;
};

} // namespace LogCentral
