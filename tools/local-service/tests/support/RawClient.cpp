/*
 * Speaks HTTP/1.1 over a plain loopback socket and picks raw answers apart. A connection is opened
 * in the constructor, written with send and read with readAnswer, while stillWaiting and readable
 * look at the socket without consuming anything. The free functions then search the returned text,
 * and exchangeRaw joins the steps for a single request.
 */
#include "support/RawClient.h"

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace LocalService::Testing {

RawConnection::RawConnection(int port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return;
    timeval timeout{20, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        // Leaves the value that connected() reports as a failure and the destructor takes as
        // nothing to close.
        m_fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawConnection::send(const std::string& bytes) const
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // One call may take part of the bytes, so the loop goes on from there. MSG_NOSIGNAL turns
        // a closed connection into an error return; otherwise SIGPIPE would end the test program.
        const auto n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

std::string RawConnection::readAnswer() const
{
    std::string answer;
    char buffer[4096];
    while (true) {
        const auto headerEnd = answer.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
            // A match beyond the headers belongs to the body and counts as length 0. The 16 skips
            // the name, colon and space.
            const auto lengthAt = answer.find("Content-Length: ");
            const std::size_t length =
                lengthAt == std::string::npos || lengthAt > headerEnd ? 0 : std::stoul(answer.substr(lengthAt + 16));
            if (answer.size() >= headerEnd + 4 + length)
                break;
        }
        const auto received = ::recv(m_fd, buffer, sizeof buffer, 0);
        // Covers the close, an error and the timeout alike; the part received so far is returned.
        if (received <= 0)
            break;
        answer.append(buffer, std::size_t(received));
    }
    return answer;
}

bool RawConnection::stillWaiting() const
{
    char byte = 0;
    // Peeking leaves the byte for readAnswer. A close gives 0, so it does not count as waiting.
    const auto received = ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool RawConnection::readable(int milliseconds) const
{
    pollfd poller{m_fd, POLLIN, 0};
    return ::poll(&poller, 1, milliseconds) > 0;
}

std::string exchangeRaw(int port, const std::string& bytes)
{
    RawConnection connection(port);
    if (!connection.connected())
        return {};
    connection.send(bytes);
    return connection.readAnswer();
}

int statusOf(const std::string& answer)
{
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12)
        return 0;
    // In HTTP/1.1 404 the code starts after nine characters, so twelve are the least needed.
    return std::stoi(answer.substr(9, 3));
}

std::string headerOf(const std::string& answer, const std::string& name)
{
    const auto headerEnd = answer.find("\r\n\r\n");
    const auto at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos || at > headerEnd)
        return {};
    // The 4 is the line break before the name plus the colon and space after it: for Location the
    // value starts 12 characters after the match.
    const auto start = at + name.size() + 4;
    return answer.substr(start, answer.find("\r\n", start) - start);
}

std::string bodyOf(const std::string& answer)
{
    const auto headerEnd = answer.find("\r\n\r\n");
    return headerEnd == std::string::npos ? std::string() : answer.substr(headerEnd + 4);
}

} // namespace LocalService::Testing
