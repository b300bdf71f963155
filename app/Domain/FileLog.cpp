/*
 * Turns each log message into one bounded, redacted entry on the caller's thread, then queues the
 * file work on a lock that runs the writes in order. Rotation is decided inside the queued write,
 * so the size check, the rename and the append cannot interleave with another entry's.
 */
#include "Domain/FileLog.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "Domain/LogRedaction.h"
#include "Foundation/PrivateFile.h"
#include "LogCentral/LogMessage.h"
#include "VexloContainer/SharedResource.h"

namespace VexloDomain {

FileLog::FileLog(std::filesystem::path folder, std::uintmax_t rotateAt)
    : m_folder(std::move(folder)), m_rotateAt(rotateAt), m_queue(std::make_unique<ReadWriteLock>("FileLog"))
{}

FileLog::~FileLog()
{
    // The queued writes use this object's members, so an empty read takes its turn behind them
    // before the members are destroyed.
    m_queue->read([] {});
}

std::optional<std::filesystem::path> FileLog::defaultFolder()
{
    return VexloContainer::SharedResource::urlModel();
}

void FileLog::addMessage(const LogCentral::LogMessage& message)
{
    auto text = message.description();
    // The limit applies before the dots and the redaction: a longer text becomes 16384 bytes plus
    // "...".
    if (text.size() > maximumEntry) {
        text.resize(maximumEntry);
        text += "...";
    }
    std::string entry = "\n";
    entry += LogRedaction::redacted(text);
    m_queue->write([this, entry = std::move(entry)] { appendEntry(entry); });
}

void FileLog::appendEntry(const std::string& entry) const
{
    std::error_code error;
    if (auto made = Foundation::PrivateFile::makeFolder(m_folder); !made) {
        std::cerr << "\"Error " << made.error().message << "\"\n";
        return;
    }
    const auto file = logFileURL();
    const auto size = std::filesystem::file_size(file, error);
    // With the limit at 5242880, a file of 5242000 bytes and an entry of 1000 rotates first. A
    // file that does not exist yet sets the error and skips this. If the rename fails, the entry
    // still goes to the current file.
    if (!error && size + entry.size() > m_rotateAt) {
        std::filesystem::rename(file, m_folder / oldFileName, error);
        if (error) {
            std::cerr << "\"Error " << error.message() << "\"\n";
        }
    }
    // The log names the rider's devices and classes: readable by the rider alone.
    if (auto written = Foundation::PrivateFile::append(file, entry); !written) {
        std::cerr << "\"Error writing " << written.error().message << "\"\n";
    }
}

std::string FileLog::readLogFile() const
{
    std::string content;
    // Fills a local by reference, so it relies on the read having finished when the call returns.
    m_queue->read([&] {
        std::ifstream in(logFileURL(), std::ios::binary);
        if (!in) {
            return;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        content = buffer.str();
    });
    return content;
}

} // namespace VexloDomain
