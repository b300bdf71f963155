#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

namespace VexloPlayer::testing {

/// Serves the files of one folder over HTTP on 127.0.0.1 (an ephemeral port), with range
/// requests, on its own thread; records the requests it answered. Under "/slow/" the same files
/// come as over a slow line: a kilobyte every 20 ms.
class LoopbackMediaServer {
public:
    explicit LoopbackMediaServer(const std::string& folder)
    {
        m_server.set_mount_point("/", folder);
        m_server.Get(R"(/slow/([^/]+))", [folder](const httplib::Request& request, httplib::Response& response) {
            auto bytes = std::make_shared<std::string>();
            std::ifstream file(folder + "/" + request.matches[1].str(), std::ios::binary);
            if (!file) {
                response.status = 404;
                return;
            }
            bytes->assign(std::istreambuf_iterator<char>(file), {});
            response.set_header("Accept-Ranges", "bytes");
            response.set_content_provider(
                bytes->size(), "video/mp4", [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // The line's pace, on the server's own thread.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return sink.write(bytes->data() + offset, std::min<std::size_t>(length, 1024));
                });
        });
        m_server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on `"x" + string` at -O3.
            std::string line = request.method;
            line.append(" ").append(request.path);
            if (request.has_header("Range")) {
                line.append(" ").append(request.get_header_value("Range"));
            }
            m_requests.push_back(std::move(line));
            m_userAgents.push_back(request.get_header_value("User-Agent"));
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // The socket listens from bind on, so clients may connect before the loop below starts.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LoopbackMediaServer()
    {
        m_server.stop();
        m_thread.join();
    }
    LoopbackMediaServer(const LoopbackMediaServer&) = delete;
    LoopbackMediaServer& operator=(const LoopbackMediaServer&) = delete;

    [[nodiscard]] bool isRunning() const { return m_port > 0; }
    [[nodiscard]] std::string url(const std::string& path) const
    {
        std::string url = "http://127.0.0.1:";
        url.append(std::to_string(m_port)).append("/").append(path);
        return url;
    }
    [[nodiscard]] std::vector<std::string> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    /// The User-Agent of each answered request, in the order of `requests()`.
    [[nodiscard]] std::vector<std::string> userAgents() const
    {
        std::lock_guard lock(m_mutex);
        return m_userAgents;
    }

private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_userAgents;
};

} // namespace VexloPlayer::testing
