#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Dispatch {
class Scheduler;
}

namespace VexloShell {

/// Keeps the program to one instance per user. The first launch listens on a local socket in
/// the user's runtime folder; a later launch hands its link (the URL the desktop opened it
/// with, or none) to the running one and should then exit 0. The folder must belong to the
/// user and be closed to others; the running instance accepts only connections of its own
/// user and only well-formed messages ("open <link>" or "activate", one line), answering "ok"
/// or "refused". Two launches at once are ordered by a lock file, so exactly one listens.
/// Connections are served side by side, each given 2 s to send its line, so a peer that connects
/// and stays silent never keeps a later launch out.
/// Thread contract: start() and the destructor on the main thread; a worker thread accepts
/// connections and hands each accepted link to the handler on `main`.
class SingleInstance {
public:
    /// Receives a link handed over (empty for "activate"), on the main queue.
    using LinkHandler = std::function<void(const std::string& link)>;

    /// The longest message accepted, line feed included.
    static constexpr std::size_t maximumMessage = 4096;

    /// $XDG_RUNTIME_DIR/vexlo/instance.socket, else /tmp/vexlo-<uid>/instance.socket.
    [[nodiscard]] static std::filesystem::path defaultSocketPath();
    /// <runtimeFolder>/vexlo/instance.socket, else (no runtime folder) <temporaryFolder>/vexlo-<uid>/
    /// instance.socket. That name can be guessed: start() uses the folder only when this user made
    /// it 0700 (or finds it so), and refuses one someone else made first.
    [[nodiscard]] static std::filesystem::path socketPathFor(const std::filesystem::path& runtimeFolder,
                                                             const std::filesystem::path& temporaryFolder);

    /// What start() did.
    struct Started {
        /// The running instance when this launch became it; null when the link was handed to
        /// the instance already running (this launch should exit 0).
        std::unique_ptr<SingleInstance> instance;
    };

    /// Hands `link` to the running instance, or becomes the running instance. Errors: the
    /// folder is not the user's own or cannot be made, the socket cannot be opened, the running
    /// instance refused the message.
    [[nodiscard]] static std::expected<Started, std::string> start(const std::filesystem::path& socketPath,
                                                                   std::string_view link, Dispatch::Scheduler& main,
                                                                   LinkHandler handler);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Whether a message is well formed; its link (empty for "activate") when it is.
    [[nodiscard]] static std::optional<std::string> parseMessage(std::string_view message);

private:
    struct Shared;
    class Server;
    explicit SingleInstance(std::unique_ptr<Server> server);

    std::unique_ptr<Server> m_server;
};

} // namespace VexloShell
