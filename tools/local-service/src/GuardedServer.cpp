/*
 * Runs each connection through its own request loop, leaving the library to parse and route. The
 * constructor hands the service's limits to the library and makes it serve connections on a
 * WorkerPool. The loop reads a head through a ConnectionStream, publishes that request's framing
 * for the calling thread, and passes the stream to process_request. What the framing and the
 * stream report afterwards decides whether the connection carries another request or ends.
 */
#include "GuardedServer.h"

#include <sys/socket.h>

#include "WorkerPool.h"

namespace LocalService {
namespace {

constexpr std::size_t kMaxRequestsPerConnection = 100;

thread_local RequestFraming* t_current = nullptr;

/// Makes the framing of one request visible to the handlers that run for it.
class CurrentRequest {
public:
    explicit CurrentRequest(RequestFraming& framing) { t_current = &framing; }
    ~CurrentRequest() { t_current = nullptr; }
    CurrentRequest(const CurrentRequest&) = delete;
    CurrentRequest& operator=(const CurrentRequest&) = delete;
};

} // namespace

GuardedServer::GuardedServer(ServiceLimits limits, const StopSignal& stop, ErrorBody errorBody)
    : m_limits(limits), m_stop(stop), m_errorBody(std::move(errorBody))
{
    // The library's default adds SO_REUSEPORT, with which a second service would bind the same
    // port and take half of the connections.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    set_payload_max_length(limits.maxBodyBytes);
    set_keep_alive_max_count(kMaxRequestsPerConnection);
    // The cast cuts fractions off, so the lower bound keeps a short timeout from becoming 0: 500
    // ms counts as 1 s, 2500 ms as 2 s.
    set_keep_alive_timeout(
        std::max<time_t>(1, time_t(std::chrono::duration_cast<std::chrono::seconds>(limits.idleTimeout).count())));
    new_task_queue = [limits] { return new WorkerPool(limits.minWorkers, limits.maxWorkers); }; // the library owns it
}

RequestFraming* GuardedServer::current()
{
    return t_current;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    ConnectionStream stream(sock, m_limits, m_stop);
    bool linger = false;
    for (std::size_t served = 0; served < kMaxRequestsPerConnection && !m_stop.raised(); ++served) {
        const auto head = stream.readHead();
        if (head == ConnectionStream::Head::Closed)
            break;
        if (head == ConnectionStream::Head::Refused) {
            const Refusal& refusal = *stream.framing().refusal;
            stream.writeAnswer(refusal.status, m_errorBody(refusal.status, refusal.message, refusal.description));
            linger = true;
            break;
        }
        const bool last = served + 1 == kMaxRequestsPerConnection || stream.framing().closeAfterAnswer;
        bool clientCloses = false;
        bool answered = false;
        {
            CurrentRequest scope(stream.framing());
            answered = process_request(stream, last, clientCloses, nullptr);
        }
        // Unread body bytes would be taken for the next request's head, so the connection must end
        // here. Closing a socket with input still unread can reset it and lose the answer, hence
        // the linger.
        if (stream.framing().refusal || !stream.bodyConsumed()) {
            linger = true;
            break;
        }
        if (!answered || clientCloses || last)
            break;
    }
    stream.close(linger && !m_stop.raised());
    return true;
}

} // namespace LocalService
