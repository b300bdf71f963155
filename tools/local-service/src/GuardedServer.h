#pragma once

#include <functional>
#include <string>

#include <httplib.h>

#include "ConnectionStream.h"
#include "ServiceConfig.h"
#include "StopSignal.h"

namespace LocalService {

/// The service's HTTP server: the library's parsing and routing over connections that it reads
/// itself, so that every request meets the service's limits and every connection ends soon after
/// the stop signal, whatever its client does. Sockets are bound without SO_REUSEPORT, so a
/// second service cannot share the port. Connections are served on a `WorkerPool`.
/// Handlers run on worker threads; `current()` is valid only there, during a request.
class GuardedServer final : public httplib::Server {
public:
    /// The JSON body of an answer that refuses a request no route saw.
    using ErrorBody =
        std::function<std::string(int status, const std::string& message, const std::string& description)>;

    GuardedServer(ServiceLimits limits, const StopSignal& stop, ErrorBody errorBody);

    /// The framing of the request served on the calling thread; null outside a request.
    static RequestFraming* current();

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    ServiceLimits m_limits;
    const StopSignal& m_stop;
    ErrorBody m_errorBody;
};

} // namespace LocalService
