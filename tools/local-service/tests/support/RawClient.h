#pragma once

#include <string>

namespace LocalService::Testing {

/// A loopback connection that sends bytes exactly as given, for requests no HTTP client forms.
/// Its reads give up after 20 s, so a hung service fails the test instead of stalling it.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_fd >= 0; }
    /// False once the service has closed or reset the connection.
    bool send(const std::string& bytes) const;
    /// One answer: headers plus Content-Length bytes, or whatever arrives before the close.
    std::string readAnswer() const;
    /// True when the service has neither answered nor closed: nothing waits to be read.
    bool stillWaiting() const;
    /// True when something (an answer or the close) is ready to be read within `milliseconds`.
    bool readable(int milliseconds) const;

private:
    int m_fd = -1;
};

/// Sends raw bytes on a fresh connection and reads one answer.
std::string exchangeRaw(int port, const std::string& bytes);
/// The status of a raw answer; 0 when there is none.
int statusOf(const std::string& answer);
/// The value of a header of a raw answer (name as written by the service); empty when absent.
std::string headerOf(const std::string& answer, const std::string& name);
std::string bodyOf(const std::string& answer);

} // namespace LocalService::Testing
