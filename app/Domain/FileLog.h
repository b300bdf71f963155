#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Domain/ReadWriteLock.h"
#include "LogCentral/Logging.h"

namespace VexloDomain {

/// A sink of the logging framework that appends each message to `log.txt` in the program's
/// data folder: a line feed, then the message's description (made safe by LogRedaction, so one
/// entry is one line). The file is appended to, never rewritten; when an entry would take it
/// past `rotationSize` it is renamed to `log.txt.1` (replacing the older one) and a new file is
/// begun. An entry is cut to `maximumEntry` bytes. Failures of the file are printed to standard error and lose only
/// that entry. Thread contract: addMessage from any thread; the appends run one at a time, in call order.
class FileLog final : public LogCentral::Logging {
public:
    static constexpr std::uintmax_t rotationSize = 5U * 1024U * 1024U;
    static constexpr std::size_t maximumEntry = 16U * 1024U;
    static constexpr const char* fileName = "log.txt";
    static constexpr const char* oldFileName = "log.txt.1";

    /// Writes into `folder` (created when missing); `rotateAt` is the size limit of one file.
    explicit FileLog(std::filesystem::path folder, std::uintmax_t rotateAt = rotationSize);
    /// Waits for the appends still queued.
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;
    /// The data folder ($XDG_DATA_HOME/VexloDezedoz, else ~/.local/share/VexloDezedoz); none
    /// when neither is known.
    static std::optional<std::filesystem::path> defaultFolder();

    void addMessage(const LogCentral::LogMessage& message) override;

    [[nodiscard]] std::filesystem::path logFileURL() const { return m_folder / fileName; }
    /// The whole current file after the appends queued so far, or the empty text.
    [[nodiscard]] std::string readLogFile() const;

private:
    void appendEntry(const std::string& entry) const;

    std::filesystem::path m_folder;
    std::uintmax_t m_rotateAt;
    std::unique_ptr<ReadWriteLock> m_queue;
};

} // namespace VexloDomain
