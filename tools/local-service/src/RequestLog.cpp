#include "RequestLog.h"

#include "Base64.h"

namespace LocalService {
namespace {

bool isUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c == 0) return false;
        if (c >= 0x80) {
            if ((c >> 5) == 6) extra = 1;
            else if ((c >> 4) == 14) extra = 2;
            else if ((c >> 3) == 30) extra = 3;
            else return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

nlohmann::json pairs(const std::vector<std::pair<std::string, std::string>>& list)
{
    auto out = nlohmann::json::array();
    for (const auto& [name, value] : list) out.push_back({ { "name", name }, { "value", value } });
    return out;
}

} // namespace

void RequestLog::add(RecordedRequest request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::size_t RequestLog::size() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

nlohmann::json RequestLog::toJson() const
{
    std::lock_guard lock(m_mutex);
    auto out = nlohmann::json::array();
    for (const auto& request : m_requests) {
        nlohmann::json entry = { { "time", request.time }, { "method", request.method }, { "path", request.path },
            { "target", request.target }, { "query", pairs(request.query) }, { "headers", pairs(request.headers) } };
        auto headerMap = nlohmann::json::object();
        for (const auto& [name, value] : request.headers) headerMap[name] = value;
        entry["headerMap"] = headerMap;
        if (isUtf8(request.body))
            entry["body"] = request.body;
        else
            entry["bodyBase64"] = base64Encode(request.body);
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace LocalService
