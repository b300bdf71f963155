#include "Shell/SingleInstance.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "LogCentral/Logger.h"

namespace VexloShell {
namespace {

constexpr std::string_view openPrefix = "open ";
constexpr std::string_view activate = "activate";
/// How long one connection may take to send its line or read the answer.
constexpr int ioTimeoutSeconds = 2;

/// A file descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno); // NOLINT(concurrency-mt-unsafe)
}

/// The folder exists (made when missing), is a real folder, belongs to this user and is closed
/// to everyone else; its parent lets nobody else swap it (another user may write there only
/// when the sticky bit keeps them to their own entries, as in /tmp).
std::expected<void, std::string> ensurePrivateFolder(const std::filesystem::path& folder)
{
    const auto parent = folder.parent_path();
    struct stat above {};
    if (::stat(parent.c_str(), &above) != 0) {
        return std::unexpected(systemError("cannot inspect " + parent.string()));
    }
    const bool othersMayWrite = (above.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if ((above.st_uid != ::geteuid() && above.st_uid != 0) || (othersMayWrite && (above.st_mode & S_ISVTX) == 0)) {
        return std::unexpected(parent.string() + " lets others replace what it holds");
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(systemError("cannot make " + folder.string()));
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return std::unexpected(systemError("cannot inspect " + folder.string()));
    }
    // A folder made in advance by someone else (or a link to one) is refused, never used.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700) {
        return std::unexpected(folder.string() + " is not a private folder of this user");
    }
    return {};
}

void setTimeouts(int fd)
{
    timeval timeout{ioTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

std::expected<sockaddr_un, std::string> socketAddress(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto& text = path.native();
    if (text.size() >= sizeof address.sun_path) {
        return std::unexpected("socket path too long: " + text);
    }
    std::ranges::copy(text, address.sun_path);
    return address;
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const auto written = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Reads one line (without its line feed); none when it is too long, incomplete or times out.
std::optional<std::string> readLine(int fd, std::size_t limit)
{
    std::string line;
    std::array<char, 512> buffer{};
    while (line.size() <= limit) {
        const auto count = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (count <= 0) {
            return std::nullopt;
        }
        line.append(buffer.data(), static_cast<std::size_t>(count));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            if (end + 1 != line.size() || end + 1 > limit) {
                return std::nullopt;
            }
            line.pop_back();
            return line;
        }
    }
    return std::nullopt;
}

/// Connects to a listening instance; none when nobody listens there.
Descriptor connectTo(const sockaddr_un& address)
{
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return {};
    }
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    setTimeouts(fd.get());
    return fd;
}

std::expected<void, std::string> handOver(Descriptor connection, std::string_view link)
{
    const std::string message =
        link.empty() ? std::string(activate) + "\n" : std::string(openPrefix).append(link) + "\n";
    if (!writeAll(connection.get(), message)) {
        return std::unexpected(systemError("cannot hand the link over"));
    }
    const auto answer = readLine(connection.get(), 16);
    if (!answer) {
        return std::unexpected("the running instance did not answer");
    }
    if (*answer != "ok") {
        return std::unexpected("the running instance refused the link");
    }
    return {};
}

} // namespace

/// What the worker thread and the main-queue deliveries share; the handler is dropped when the
/// instance goes, so a delivery still queued then does nothing.
struct SingleInstance::Shared {
    std::mutex mutex;
    LinkHandler handler;
};

class SingleInstance::Server {
public:
    Server(Descriptor lock, Descriptor listener, std::filesystem::path socketPath, Dispatch::Scheduler& main,
           LinkHandler handler)
        : m_lock(std::move(lock)), m_listener(std::move(listener)), m_socketPath(std::move(socketPath)),
          m_wake(::eventfd(0, EFD_CLOEXEC)), m_main(&main), m_shared(std::make_shared<Shared>())
    {
        m_shared->handler = std::move(handler);
        m_thread = std::thread([this] { run(); });
    }
    ~Server()
    {
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->handler = nullptr;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake.get(), &one, sizeof one);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::unlink(m_socketPath.c_str());
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    /// One accepted launch: what it sent so far and when it must have sent its line.
    struct Connection {
        Descriptor fd;
        std::string received;
        Clock::time_point deadline;
    };

    /// The most connections served at once; one more closes the oldest (a peer that holds its
    /// connection open without sending never keeps a later launch out).
    static constexpr std::size_t maximumConnections = 16;

    void run()
    {
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign({pollfd{m_listener.get(), POLLIN, 0}, pollfd{m_wake.get(), POLLIN, 0}});
            for (const auto& connection : m_connections) {
                fds.push_back(pollfd{connection.fd.get(), POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), pollTimeout()) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            // Served from the last, so that a connection closed here leaves the earlier
            // entries' indices as they were.
            for (std::size_t index = m_connections.size(); index-- > 0;) {
                if (fds[index + 2].revents != 0 && !receive(m_connections[index])) {
                    m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(index));
                }
            }
            dropExpired();
            if ((fds[0].revents & POLLIN) != 0) {
                accept();
            }
        }
    }

    /// Until the earliest deadline of an open connection; none without one.
    [[nodiscard]] int pollTimeout() const
    {
        if (m_connections.empty()) {
            return -1;
        }
        const auto earliest = std::ranges::min_element(m_connections, {}, &Connection::deadline)->deadline;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(earliest - Clock::now()).count();
        return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::int64_t{ioTimeoutSeconds} * 1000));
    }

    void dropExpired()
    {
        const auto now = Clock::now();
        std::erase_if(m_connections, [now](const Connection& connection) {
            if (connection.deadline > now) {
                return false;
            }
            writeAll(connection.fd.get(), "refused\n");
            return true;
        });
    }

    void accept()
    {
        Descriptor connection(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.valid()) {
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            LogCentral::Logger::warn("Refused a connection of another user", __FILE__, __func__,
                                     LogCentral::GenericLogIdentifier);
            return;
        }
        if (m_connections.size() >= maximumConnections) {
            m_connections.erase(m_connections.begin());
        }
        m_connections.push_back(
            Connection{std::move(connection), {}, Clock::now() + std::chrono::seconds(ioTimeoutSeconds)});
    }

    /// Reads what arrived; false once the connection is done with (answered, refused or gone).
    bool receive(Connection& connection)
    {
        std::array<char, 512> buffer{};
        for (;;) {
            const auto count = ::recv(connection.fd.get(), buffer.data(), buffer.size(), 0);
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return true;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                // Closed before its line ended.
                refuse(connection);
                return false;
            }
            connection.received.append(buffer.data(), static_cast<std::size_t>(count));
            if (const auto end = connection.received.find('\n'); end != std::string::npos) {
                answer(connection, end);
                return false;
            }
            if (connection.received.size() >= maximumMessage) {
                refuse(connection);
                return false;
            }
        }
    }

    static void refuse(const Connection& connection)
    {
        LogCentral::Logger::warn("Refused a malformed message from a second launch", __FILE__, __func__,
                                 LogCentral::GenericLogIdentifier);
        writeAll(connection.fd.get(), "refused\n");
    }

    /// The line ends at `end`: it must be the one thing sent.
    void answer(const Connection& connection, std::size_t end)
    {
        const auto& received = connection.received;
        const auto link = end + 1 == received.size() && end + 1 <= maximumMessage
                              ? parseMessage(std::string_view(received).substr(0, end))
                              : std::nullopt;
        if (!link) {
            refuse(connection);
            return;
        }
        m_main->schedule([shared = m_shared, link = *link] {
            LinkHandler handler;
            {
                std::lock_guard lock(shared->mutex);
                handler = shared->handler;
            }
            if (handler) {
                handler(link);
            }
        });
        // The answer is a few bytes into an empty socket buffer: it never waits.
        writeAll(connection.fd.get(), "ok\n");
    }

    Descriptor m_lock;
    Descriptor m_listener;
    std::filesystem::path m_socketPath;
    Descriptor m_wake;
    Dispatch::Scheduler* m_main;
    std::shared_ptr<Shared> m_shared;
    /// The worker thread's own.
    std::vector<Connection> m_connections;
    std::thread m_thread;
};

std::filesystem::path SingleInstance::defaultSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR"); // NOLINT(concurrency-mt-unsafe)
    return socketPathFor(runtime && *runtime ? std::filesystem::path(runtime) : std::filesystem::path(), "/tmp");
}

std::filesystem::path SingleInstance::socketPathFor(const std::filesystem::path& runtimeFolder,
                                                    const std::filesystem::path& temporaryFolder)
{
    const std::filesystem::path folder =
        !runtimeFolder.empty() ? runtimeFolder / "vexlo" : temporaryFolder / ("vexlo-" + std::to_string(::geteuid()));
    return folder / "instance.socket";
}

std::optional<std::string> SingleInstance::parseMessage(std::string_view message)
{
    if (message.size() >= maximumMessage ||
        std::ranges::any_of(message, [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        return std::nullopt;
    }
    if (message == activate) {
        return std::string();
    }
    if (message.starts_with(openPrefix) && message.size() > openPrefix.size()) {
        return std::string(message.substr(openPrefix.size()));
    }
    return std::nullopt;
}

SingleInstance::SingleInstance(std::unique_ptr<Server> server) : m_server(std::move(server)) {}

SingleInstance::~SingleInstance() = default;

std::expected<SingleInstance::Started, std::string> SingleInstance::start(const std::filesystem::path& socketPath,
                                                                          std::string_view link,
                                                                          Dispatch::Scheduler& main,
                                                                          LinkHandler handler)
{
    if (auto folder = ensurePrivateFolder(socketPath.parent_path()); !folder) {
        return std::unexpected(folder.error());
    }
    auto address = socketAddress(socketPath);
    if (!address) {
        return std::unexpected(address.error());
    }
    // The lock orders launches: whoever holds it either finds a running instance or becomes it
    // before the next launch looks (the lock is held only until the socket listens).
    auto lockPath = socketPath;
    lockPath.replace_extension(".lock");
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) {
        return std::unexpected(systemError("cannot open " + lockPath.string()));
    }
    if (::flock(lock.get(), LOCK_EX) != 0) {
        return std::unexpected(systemError("cannot lock " + lockPath.string()));
    }
    if (auto running = connectTo(*address); running.valid()) {
        if (auto handed = handOver(std::move(running), link); !handed) {
            return std::unexpected(handed.error());
        }
        return Started{};
    }
    // Nobody listens: a socket file left there by an instance that ended without removing it
    // is stale.
    ::unlink(socketPath.c_str());
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid()) {
        return std::unexpected(systemError("cannot make a socket"));
    }
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        return std::unexpected(systemError("cannot bind " + socketPath.string()));
    }
    ::chmod(socketPath.c_str(), 0600);
    if (::listen(listener.get(), 8) != 0) {
        return std::unexpected(systemError("cannot listen on " + socketPath.string()));
    }
    ::flock(lock.get(), LOCK_UN);
    return Started{std::unique_ptr<SingleInstance>(new SingleInstance(
        std::make_unique<Server>(std::move(lock), std::move(listener), socketPath, main, std::move(handler))))};
}

} // namespace VexloShell
