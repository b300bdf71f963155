#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace VexloHttpFetcher::testing {

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>()) {}

LoopbackServer::~LoopbackServer()
{
    // Comes before stopping, because a handler still in waitForRelease() would keep the server
    // thread busy and delay the join. If start() was never called, there is no thread to join.
    release();
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

httplib::Server& LoopbackServer::server()
{
    return *m_server;
}

void LoopbackServer::start()
{
    // The socket listens once bound, so requests made right after start() queue until served.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs; wait for it so a quick test cannot
    // stop the server before it started and then wait for it forever.
    while (!m_server->is_running()) {
        std::this_thread::yield();
    }
}

std::string LoopbackServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void LoopbackServer::waitForRelease()
{
    std::unique_lock lock(m_mutex);
    // The flag is checked under the lock, so a release that came first is not missed and a
    // spurious wakeup does not end the wait. After ten seconds the handler goes on anyway, and a
    // forgotten release cannot hang the test run.
    m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_isReleased; });
}

void LoopbackServer::release()
{
    {
        const std::scoped_lock lock(m_mutex);
        // The flag is never reset, so one release lets go all present and later waits.
        m_isReleased = true;
    }
    m_released.notify_all();
}

namespace {

int listeningSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, and getsockname() below reads back which one it
    // chose. The caller owns the returned descriptor.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

DroppingServer::DroppingServer()
{
    // The socket must exist before the thread starts, since the thread polls it at once.
    m_socket = listeningSocket(m_port);
    m_thread = std::thread([this] {
        while (!m_stopping) {
            pollfd waiting{m_socket, POLLIN, 0};
            // Waits at most 50 ms, so the loop sees the stop flag soon even when nobody connects.
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::array<char, 4096> buffer{};
            (void)::recv(connection, buffer.data(), buffer.size(), 0);
            ::close(connection);
        }
    });
}

DroppingServer::~DroppingServer()
{
    // The order matters: the flag ends the loop, the join waits for it, and only then is the
    // socket closed, so the thread never polls a closed descriptor.
    m_stopping = true;
    m_thread.join();
    ::close(m_socket);
}

std::string DroppingServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

int closedLoopbackPort()
{
    int port = 0;
    // Binding first yields a real port number, and closing the socket then leaves it without this
    // listener.
    const int fd = listeningSocket(port);
    ::close(fd);
    return port;
}

} // namespace VexloHttpFetcher::testing
