#include "TrickledAnswer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace LocalService {
namespace {

/// How often a piece goes out: a slow line's bytes arrive in small, frequent pieces.
constexpr std::chrono::milliseconds kPieceEvery{50};

/// The pace of one answer's body: each byte goes out no earlier than its share of the time.
class Pace {
public:
    Pace(std::size_t total, std::chrono::milliseconds over, const StopSignal& stop)
        : m_total(std::max<std::size_t>(1, total)), m_over(over), m_stop(stop),
          m_piece(std::max<std::size_t>(1, m_total * std::size_t(kPieceEvery.count()) /
                                               std::size_t(std::max<std::int64_t>(1, over.count()))))
    {}

    /// Hands `data` on to `write` piece by piece at the pace; false once the client or the
    /// service has gone.
    bool feed(const char* data, std::size_t length, const std::function<bool(const char*, std::size_t)>& write)
    {
        if (!m_started) {
            m_started = true;
            m_start = std::chrono::steady_clock::now();
        }
        while (length > 0) {
            const std::size_t piece = std::min(length, m_piece);
            const auto due = m_start + std::chrono::duration_cast<std::chrono::milliseconds>(
                                           m_over * double(m_sent + piece) / double(m_total));
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
            if (wait.count() > 0 && !m_stop.sleepFor(wait))
                return false;
            if (!write(data, piece))
                return false;
            data += piece;
            length -= piece;
            m_sent += piece;
        }
        return true;
    }

private:
    std::size_t m_total;
    std::chrono::milliseconds m_over;
    const StopSignal& m_stop;
    std::size_t m_piece;
    std::size_t m_sent = 0;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_start{};
};

} // namespace

void trickleAnswer(httplib::Response& res, std::chrono::milliseconds over, const StopSignal& stop)
{
    if (res.content_provider_) {
        // Only a provider of known length can be paced over its whole body.
        if (res.is_chunked_content_provider_ || res.content_length_ == 0)
            return;
        auto pace = std::make_shared<Pace>(res.content_length_, over, stop);
        res.content_provider_ = [inner = std::move(res.content_provider_), pace](std::size_t offset, std::size_t length,
                                                                                 httplib::DataSink& sink) {
            httplib::DataSink paced;
            paced.write = [&sink, pace](const char* data, std::size_t count) {
                return pace->feed(data, count, sink.write);
            };
            paced.is_writable = sink.is_writable;
            paced.done = sink.done;
            return inner(offset, length, paced);
        };
        return;
    }
    if (res.body.empty())
        return;
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    auto body = std::make_shared<const std::string>(std::exchange(res.body, std::string()));
    auto pace = std::make_shared<Pace>(body->size(), over, stop);
    res.set_content_provider(body->size(), type,
                             [body, pace](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return pace->feed(body->data() + offset, length, sink.write);
                             });
}

} // namespace LocalService
