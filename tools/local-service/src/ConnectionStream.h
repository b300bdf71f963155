#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <httplib.h>

#include "ServiceConfig.h"
#include "StopSignal.h"

namespace LocalService {

/// An answer decided before a request reaches its route.
struct Refusal {
    int status;
    std::string message;
    std::string description;
};

/// How the request being served frames its body, and what the connection found wrong with it.
struct RequestFraming {
    enum class Body { None, Length, Chunked };
    Body body = Body::None;
    std::uint64_t contentLength = 0;
    /// The connection ends after this request's answer (its body may be left unread).
    bool closeAfterAnswer = false;
    std::optional<Refusal> refusal;
};

/// The header under which a request's Range header reaches the routes: only the routes that serve
/// byte ranges read it, so a Range header never cuts any other answer.
inline constexpr const char* kRangeHeader = "X-Local-Service-Range";

/// Follows the chunked framing of the bytes handed to the library, to count the body's own bytes
/// (not its framing) and to bound the lines the library would otherwise read without end.
class ChunkCounter {
public:
    /// How many of `bytes`, taken in order, may be handed on; fewer when the next would pass
    /// `limit` bytes of data or break the framing (`refusal` then says how).
    std::size_t admit(std::string_view bytes, std::uint64_t limit);
    const std::optional<Refusal>& refusal() const { return m_refusal; }

private:
    enum class Phase { Size, Data, DataEnd, Trailer };
    Phase m_phase = Phase::Size;
    std::string m_line;
    std::uint64_t m_remaining = 0;
    std::uint64_t m_data = 0;
    std::optional<Refusal> m_refusal;
};

/// One client connection as the HTTP library reads and writes it, within the service's limits:
/// each request's head is read whole first (size, line count and time bounded), its body is read
/// only as far as its framing allows, and every wait ends when the service stops. Used by one
/// worker thread at a time.
class ConnectionStream final : public httplib::Stream {
public:
    enum class Head { Ready, Refused, Closed };

    ConnectionStream(int socket, const ServiceLimits& limits, const StopSignal& stop);

    /// Waits for the next request (at most the idle timeout) and reads its request line and headers.
    /// Ready: the library may read the request (its framing may still be refused); Refused:
    /// `framing().refusal` says why and nothing of it can be read; Closed: the client left or went
    /// quiet, or the service stops.
    Head readHead();
    RequestFraming& framing() { return m_framing; }
    const RequestFraming& framing() const { return m_framing; }
    /// True when nothing of the current request's body is left unread on the connection.
    bool bodyConsumed() const;
    /// Writes a whole answer of its own, for a request the library never saw.
    void writeAnswer(int status, const std::string& jsonBody);
    /// Ends the connection; `linger` first lets a client that is still sending read the answer.
    void close(bool linger);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Received { Data, End, Timeout, Failed };

    Received receive(Clock::time_point deadline);
    bool waitWritable(Clock::time_point deadline) const;
    Head refuse(int status, std::string message, std::string description);
    void readFraming();

    int m_socket;
    const ServiceLimits& m_limits;
    const StopSignal& m_stop;
    std::string m_input; ///< received, not yet handed to the library
    std::string m_head;  ///< the current request's head, as the library reads it
    std::size_t m_headRead = 0;
    std::uint64_t m_bodyRead = 0;
    Clock::time_point m_requestStart{};
    RequestFraming m_framing;
    ChunkCounter m_chunks;
    bool m_closed = false;
};

} // namespace LocalService
