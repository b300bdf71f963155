/*
 * Puts one accepted socket behind the HTTP library's stream interface and bounds what a client can
 * make the service hold or wait for. For each request readHead() collects the whole head, takes it
 * out of m_input and has readFraming() decide how the body is delimited; the library then pulls
 * head and body through read(). Bytes beyond the current request stay in m_input and start the
 * next one. Refusals found on the way are left in m_framing, together with whether the connection
 * must end. readHead() must run before each request because it resets the per-request state, and
 * close() comes last.
 */
#include "ConnectionStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "TextHelpers.h"

namespace LocalService {
namespace {

/// Every wait is cut into slices this long so that a stopping service is noticed at once.
constexpr std::chrono::milliseconds kSlice{50};
/// How long a refused client that is still sending may go on before its connection is cut.
constexpr std::chrono::milliseconds kLinger{1'000};

// The named cases are the four statuses this connection refuses with; another status passed to
// writeAnswer() still gets a valid status line, with the text "Error".
const char* reasonOf(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

// For a family other than IPv4 or IPv6, ip becomes empty and port keeps the caller's value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    // Sized for the longest IPv6 text, which also covers IPv4. The zero fill keeps the text
    // terminated when neither branch writes to it.
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

} // namespace

// Walks the bytes through a small state machine whose phase, partial line and counts survive
// between calls, since a read may split the framing anywhere. For "5\r\nhello\r\n0\r\n\r\n" it
// reads size 5, counts five data bytes, skips to the line feed, reads size 0 and collects the rest
// as trailer. Once a refusal is set the loop no longer runs, so later calls return 0.
std::size_t ChunkCounter::admit(std::string_view bytes, std::uint64_t limit)
{
    // Lines of the framing (a chunk's size, the line after the last chunk) are short.
    constexpr std::size_t kMaxLine = 1024;
    std::size_t at = 0;
    while (at < bytes.size() && !m_refusal) {
        switch (m_phase) {
        case Phase::Size: {
            const char c = bytes[at];
            if (c != '\n') {
                // The size line is kept across calls, so this bound holds even when the line
                // arrives one byte at a time.
                if (m_line.size() == kMaxLine) {
                    m_refusal = Refusal{400, "Malformed request", "A chunk size line may have at most 1024 bytes"};
                    return at;
                }
                m_line += c;
                ++at;
                break;
            }
            std::uint64_t size = 0;
            // Parsing stops at the first character that is not a hex digit, so the carriage return
            // or a chunk extension after the size does no harm: "1a;x=y" gives 26.
            const auto [end, error] = std::from_chars(m_line.data(), m_line.data() + m_line.size(), size, 16);
            m_line.clear();
            // Written as a subtraction so that a huge size cannot wrap around; m_data never
            // exceeds limit because each chunk is checked here before its data is counted. With a
            // limit of 100 and 90 bytes counted, size "a" (10) passes and "b" (11) is refused.
            if (error == std::errc::result_out_of_range || (error == std::errc{} && size > limit - m_data)) {
                m_refusal = Refusal{413, "Payload too large",
                                    "A request body may have at most " + std::to_string(limit) +
                                        " bytes, however it is framed"};
                // The line feed is not counted as admitted, so the library does not get a complete
                // size line for the refused chunk.
                return at;
            }
            // A malformed size is the library's to refuse; an empty chunk ends the body.
            m_remaining = error == std::errc{} ? size : 0;
            m_phase = m_remaining > 0 ? Phase::Data : Phase::Trailer;
            ++at;
            break;
        }
        case Phase::Data: {
            // A chunk may span several calls: with 5 bytes remaining and 3 at hand, 3 are taken
            // and the phase stays Data for the other 2.
            const auto take = std::min<std::uint64_t>(m_remaining, bytes.size() - at);
            m_data += take;
            m_remaining -= take;
            at += std::size_t(take);
            if (m_remaining == 0)
                m_phase = Phase::DataEnd;
            break;
        }
        case Phase::DataEnd:
            // Skips whatever stands between the data and the line feed, normally just the carriage
            // return.
            if (bytes[at++] == '\n')
                m_phase = Phase::Size;
            break;
        case Phase::Trailer:
            // Nothing leaves this phase, so the bound covers everything after the last chunk, not
            // one line at a time. m_line was emptied when the size line ended, so the count starts
            // from zero.
            if (m_line.size() == kMaxLine) {
                m_refusal =
                    Refusal{400, "Malformed request", "The line after the last chunk may have at most 1024 bytes"};
                return at;
            }
            m_line += bytes[at++];
            break;
        }
    }
    return at;
}

// Keeps references to limits and stop, so both must outlive the stream. The descriptor is released
// by close(), not by a destructor.
ConnectionStream::ConnectionStream(int socket, const ServiceLimits& limits, const StopSignal& stop)
    : m_socket(socket), m_limits(limits), m_stop(stop)
{}

// Appends at most one buffer of bytes to m_input and returns as soon as some arrive. The stop
// signal and the deadline are checked before each slice, so a raised stop wins over data already
// waiting in the socket.
ConnectionStream::Received ConnectionStream::receive(Clock::time_point deadline)
{
    std::array<char, 16 * 1024> buffer{};
    while (true) {
        if (m_stop.raised())
            return Received::Failed;
        const auto now = Clock::now();
        if (now >= deadline)
            return Received::Timeout;
        const auto wait = std::min<Clock::duration>(deadline - now, kSlice);
        pollfd poller{m_socket, POLLIN, 0};
        // The cast rounds down, so one millisecond is added: with 0.4 ms left, poll would
        // otherwise get 0 and the loop would spin until the deadline.
        const int ready =
            ::poll(&poller, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
        if (ready < 0 && errno != EINTR)
            return Received::Failed;
        // Either the slice ran out or a signal interrupted the wait; going round again rechecks
        // the stop signal and the deadline.
        if (ready <= 0)
            continue;
        const auto got = ::recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            m_input.append(buffer.data(), std::size_t(got));
            return Received::Data;
        }
        if (got == 0)
            return Received::End;
        // Poll may report readiness that recv no longer finds. Those cases wait again, and other
        // errors end the connection.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Received::Failed;
    }
}

// Refuses a request whose head is incomplete or too large. The received bytes are dropped because
// the end of that request is unknown, so nothing after it could be told apart as a new one; hence
// the connection also closes after the answer.
ConnectionStream::Head ConnectionStream::refuse(int status, std::string message, std::string description)
{
    m_framing.refusal = Refusal{status, std::move(message), std::move(description)};
    m_framing.closeAfterAnswer = true;
    m_input.clear();
    return Head::Refused;
}

ConnectionStream::Head ConnectionStream::readHead()
{
    m_head.clear();
    m_headRead = 0;
    m_bodyRead = 0;
    m_framing = {};
    m_chunks = {};
    if (m_closed)
        return Head::Closed;
    // The idle wait is skipped when m_input still holds bytes that arrived with the previous
    // request.
    const auto idleDeadline = Clock::now() + m_limits.idleTimeout;
    while (m_input.empty())
        if (receive(idleDeadline) != Received::Data)
            return Head::Closed;

    // Both the head timeout and the body's request timeout count from here, so idle time between
    // requests is not charged to the request.
    m_requestStart = Clock::now();
    const auto headDeadline = m_requestStart + m_limits.headTimeout;
    std::size_t scanned = 0; // where the next unscanned line starts
    std::size_t lines = 0;
    while (true) {
        // The head ends at the first empty line after the request line, as the library reads it.
        for (auto end = m_input.find('\n', scanned); end != std::string::npos; end = m_input.find('\n', scanned)) {
            const std::string_view line(m_input.data() + scanned, end + 1 - scanned);
            scanned = end + 1;
            // The first line is exempt, so an empty line in place of the request line does not end
            // the head. Only "\r\n" counts as empty; a bare line feed is treated as one more line.
            if (++lines > 1 && line == "\r\n") {
                if (scanned > m_limits.maxHeadBytes)
                    break;
                m_head = m_input.substr(0, scanned);
                m_input.erase(0, scanned);
                readFraming();
                return Head::Ready;
            }
            // The extra one is the request line. With a limit of 100 header lines, the 102nd line
            // is refused unless it is the empty line, which was handled above.
            if (lines > m_limits.maxHeaderLines + 1)
                return refuse(431, "Request header fields too large",
                              "A request may carry at most " + std::to_string(m_limits.maxHeaderLines) +
                                  " header lines");
        }
        // Covers both a finished head that is too long, after the break above, and one still
        // growing. Checking after each receive keeps the excess in m_input to one receive buffer
        // at most.
        if (scanned > m_limits.maxHeadBytes || m_input.size() > m_limits.maxHeadBytes)
            return refuse(431, "Request header fields too large",
                          "The request line and headers may take at most " + std::to_string(m_limits.maxHeadBytes) +
                              " bytes");
        switch (receive(headDeadline)) {
        case Received::Data:
            break;
        case Received::Timeout:
            return refuse(408, "Request timeout",
                          "The request line and headers did not arrive within " +
                              std::to_string(m_limits.headTimeout.count()) + " ms");
        case Received::End:
        case Received::Failed:
            return Head::Closed;
        }
    }
}

// Rebuilds the head line by line with Range renamed, collecting the length and coding headers on
// the way, then settles the body framing. Every repeated header is collected, because duplicates
// that disagree decide where the body ends.
void ConnectionStream::readFraming()
{
    std::vector<std::string_view> lengths;
    std::vector<std::string_view> codings;
    std::string head;
    head.reserve(m_head.size());
    const std::string_view text(m_head);
    const auto requestLineEnd = text.find('\n') + 1;
    const std::string_view method = text.substr(0, std::min(text.find(' '), requestLineEnd));
    head.append(text.substr(0, requestLineEnd));
    for (std::size_t start = requestLineEnd; start < text.size();) {
        const auto end = text.find('\n', start) + 1;
        const std::string_view line = text.substr(start, end - start);
        start = end;
        const auto colon = line.find(':');
        // The library reads only lines that end in CRLF; so does this.
        if (colon != std::string_view::npos && line.ends_with("\r\n")) {
            const auto name = line.substr(0, colon);
            // The 3 stands for the colon and the final CRLF: in "Range: a\r\n" the size is 10 and
            // the colon is at 5, which leaves the 2 characters " a" to trim.
            const auto value = trimmed(line.substr(colon + 1, line.size() - colon - 3));
            if (equalsNoCase(name, "Content-Length"))
                lengths.push_back(value);
            if (equalsNoCase(name, "Transfer-Encoding"))
                codings.push_back(value);
            if (equalsNoCase(name, "Range")) {
                // The rest of the line is copied from the colon on, so the value reaches the
                // routes unchanged under the new name.
                head.append(kRangeHeader).append(line.substr(colon));
                continue;
            }
        }
        head.append(line);
    }
    m_head = std::move(head);

    // Unlike the member function of the same name, this keeps the head, and readHead() still
    // returns Ready. The body counts as absent, so read() gives the library the head and nothing
    // more.
    auto refuse = [this](int status, std::string message, std::string description) {
        m_framing.body = RequestFraming::Body::None;
        m_framing.closeAfterAnswer = true;
        m_framing.refusal = Refusal{status, std::move(message), std::move(description)};
    };
    if (!codings.empty()) {
        if (!lengths.empty())
            return refuse(400, "Malformed request",
                          "A request may not carry both Content-Length and Transfer-Encoding");
        if (codings.size() != 1 || !equalsNoCase(codings.front(), "chunked"))
            return refuse(400, "Malformed request", "The only transfer coding accepted is \"chunked\"");
        m_framing.body = RequestFraming::Body::Chunked;
        m_framing.closeAfterAnswer = true; // its end is the library's to find
        return;
    }
    if (lengths.empty())
        return;
    std::optional<std::uint64_t> length;
    for (const auto value : lengths) {
        std::uint64_t parsed = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // Checked by hand because from_chars would accept a leading minus sign or stop quietly at
        // trailing text such as "12abc". A value made of digits but too big for 64 bits is
        // reported below as too large, not as malformed.
        const bool digits = !value.empty() && std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            return refuse(400, "Malformed request", "Content-Length must be a whole number of bytes");
        if (error == std::errc::result_out_of_range || end != value.data() + value.size() ||
            parsed > m_limits.maxBodyBytes)
            return refuse(413, "Payload too large",
                          "A request body may have at most " + std::to_string(m_limits.maxBodyBytes) + " bytes");
        if (length && *length != parsed)
            return refuse(400, "Malformed request", "The request carries different Content-Length values");
        length = parsed;
    }
    m_framing.contentLength = *length;
    m_framing.body = *length > 0 ? RequestFraming::Body::Length : RequestFraming::Body::None;
    // The library reads no body for these methods; what is left of it would be taken for the next request.
    const bool bodyRead = method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
    if (*length > 0 && !bodyRead)
        m_framing.closeAfterAnswer = true;
}

// For chunked bodies the answer is always no, since only the library finds their end; such
// connections close after the answer anyway.
bool ConnectionStream::bodyConsumed() const
{
    switch (m_framing.body) {
    case RequestFraming::Body::None:
        return true;
    case RequestFraming::Body::Length:
        return m_bodyRead == m_framing.contentLength;
    case RequestFraming::Body::Chunked:
        return false;
    }
    return false;
}

// Reports nothing about pending bytes: read() does its own waiting and applies the deadlines.
bool ConnectionStream::is_readable() const
{
    return !m_stop.raised();
}

bool ConnectionStream::is_writable() const
{
    return waitWritable(Clock::now() + m_limits.writeStallTimeout);
}

bool ConnectionStream::waitWritable(Clock::time_point deadline) const
{
    while (!m_stop.raised()) {
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        const auto wait = std::min<Clock::duration>(deadline - now, kSlice);
        pollfd poller{m_socket, POLLOUT, 0};
        const int ready =
            ::poll(&poller, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
        if (ready < 0 && errno != EINTR)
            return false;
        // Poll also returns a positive count for a broken or closed connection, so the error flags
        // have to be ruled out before the socket counts as writable.
        if (ready > 0)
            return (poller.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    }
    return false;
}

// Serves the stored head first, then the body; one call never mixes the two. Returns 0 at the end
// of the body or when the client has closed, and -1 on failure, in which case a timeout or a chunk
// refusal is left in m_framing for the caller.
ssize_t ConnectionStream::read(char* ptr, size_t size)
{
    if (m_headRead < m_head.size()) {
        const auto count = std::min(size, m_head.size() - m_headRead);
        std::memcpy(ptr, m_head.data() + m_headRead, count);
        m_headRead += count;
        return ssize_t(count);
    }
    std::uint64_t allowed = size;
    switch (m_framing.body) {
    case RequestFraming::Body::None:
        return 0; // a request without Content-Length or chunks has no body
    case RequestFraming::Body::Length:
        // Cannot underflow, because each read is capped by this same difference.
        allowed = m_framing.contentLength - m_bodyRead;
        break;
    case RequestFraming::Body::Chunked:
        break;
    }
    if (allowed == 0)
        return 0;
    if (m_input.empty()) {
        // The deadline is fixed from the request's first bytes, so a slow head leaves less time
        // for the body, and trickling bytes do not extend it.
        switch (receive(m_requestStart + m_limits.requestTimeout)) {
        case Received::Data:
            break;
        case Received::Timeout:
            m_framing.refusal = Refusal{408, "Request timeout",
                                        "The request body did not arrive within " +
                                            std::to_string(m_limits.requestTimeout.count()) + " ms"};
            return -1;
        case Received::End:
            // Makes the next readHead() report Closed at once instead of waiting on a connection
            // the client has ended.
            m_closed = true;
            return 0;
        case Received::Failed:
            return -1;
        }
    }
    // Keeps the read from running into the next request: with 10 bytes declared, 6 read and 20
    // waiting, at most 4 are handed over and 16 stay in m_input.
    auto count = std::size_t(std::min<std::uint64_t>({size, allowed, m_input.size()}));
    if (m_framing.body == RequestFraming::Body::Chunked) {
        // Only what stays within the body limit reaches the library, so it never holds more.
        count = m_chunks.admit(std::string_view(m_input.data(), count), m_limits.maxBodyBytes);
        // Bytes admitted ahead of the offending one are delivered first; the refusal surfaces on
        // the following read, when nothing more may pass.
        if (count == 0 && m_chunks.refusal()) {
            m_framing.refusal = m_chunks.refusal();
            return -1;
        }
    }
    std::memcpy(ptr, m_input.data(), count);
    m_input.erase(0, count);
    m_bodyRead += count;
    return ssize_t(count);
}

// Sends everything or fails; a partial write is reported as -1. MSG_NOSIGNAL turns a vanished
// client into an error instead of a SIGPIPE that would end the process.
ssize_t ConnectionStream::write(const char* ptr, size_t size)
{
    std::size_t written = 0;
    auto stallDeadline = Clock::now() + m_limits.writeStallTimeout;
    while (written < size) {
        if (m_stop.raised())
            return -1;
        const auto sent = ::send(m_socket, ptr + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            written += std::size_t(sent);
            // Progress renews the deadline, so the limit bounds each stall and not the whole
            // answer: a slow client that keeps reading is served to the end.
            stallDeadline = Clock::now() + m_limits.writeStallTimeout;
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        if (!waitWritable(stallDeadline))
            return -1;
    }
    return ssize_t(size);
}

void ConnectionStream::writeAnswer(int status, const std::string& jsonBody)
{
    const std::string answer =
        "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(jsonBody.size()) +
        "\r\nConnection: close\r\n\r\n" + jsonBody;
    write(answer.data(), answer.size());
}

// Shutting down the sending side first tells the client that the answer is complete. The
// descriptor is freed here and m_socket keeps its old number, so no other call on the stream may
// follow.
void ConnectionStream::close(bool linger)
{
    ::shutdown(m_socket, SHUT_WR);
    if (linger) {
        // Reading what the client still sends keeps the kernel from resetting the connection
        // before the client has read the refusal.
        const auto deadline = Clock::now() + kLinger;
        while (true) {
            m_input.clear();
            if (receive(deadline) != Received::Data)
                break;
        }
    }
    ::close(m_socket);
}

// Leaves ip and port as the caller set them when the socket no longer has a peer.
void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

} // namespace LocalService
