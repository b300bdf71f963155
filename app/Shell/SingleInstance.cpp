#include "Shell/SingleInstance.h"

#include <algorithm>
#include <array>
#include <cerrno>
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
/// to everyone else.
std::expected<void, std::string> ensurePrivateFolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(systemError("cannot make " + folder.string()));
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return std::unexpected(systemError("cannot inspect " + folder.string()));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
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
    void run()
    {
        std::array<pollfd, 2> fds{pollfd{m_listener.get(), POLLIN, 0}, pollfd{m_wake.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                serve(Descriptor(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC)));
            }
        }
    }

    void serve(Descriptor connection)
    {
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
        setTimeouts(connection.get());
        const auto line = readLine(connection.get(), maximumMessage);
        const auto link = line ? parseMessage(*line) : std::nullopt;
        if (!link) {
            LogCentral::Logger::warn("Refused a malformed message from a second launch", __FILE__, __func__,
                                     LogCentral::GenericLogIdentifier);
            writeAll(connection.get(), "refused\n");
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
        writeAll(connection.get(), "ok\n");
    }

    Descriptor m_lock;
    Descriptor m_listener;
    std::filesystem::path m_socketPath;
    Descriptor m_wake;
    Dispatch::Scheduler* m_main;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

std::filesystem::path SingleInstance::defaultSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR"); // NOLINT(concurrency-mt-unsafe)
    const std::filesystem::path folder = runtime && *runtime
                                             ? std::filesystem::path(runtime) / "vexlo"
                                             : std::filesystem::path("/tmp") / ("vexlo-" + std::to_string(::geteuid()));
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
