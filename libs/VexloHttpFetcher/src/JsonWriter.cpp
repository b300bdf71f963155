#include "VexloHttpFetcher/JsonWriter.h"

#include <chrono>

#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloHttpFetcher {

std::string EncodingError::description() const
{
    std::string path;
    for (const auto& component : codingPath) {
        if (!path.empty() && !component.starts_with('[')) {
            path.push_back('.');
        }
        path.append(component);
    }
    return path.empty() ? debugDescription : "at " + path + ": " + debugDescription;
}

namespace detail {

std::expected<nlohmann::json, EncodingError> encodeDouble(double value, const std::vector<std::string>& path)
{
    if (!std::isfinite(value)) {
        return std::unexpected(EncodingError{path, "Unable to encode a number that is not finite in JSON."});
    }
    return nlohmann::json(value);
}

} // namespace detail

std::expected<nlohmann::json, EncodingError> JsonEncoding<Date>::encode(const Date& value,
                                                                        const std::vector<std::string>&)
{
    const auto since1970 = value.time_since_epoch();
    if (since1970 % std::chrono::milliseconds(1) == Date::duration::zero()) {
        return nlohmann::json(std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count());
    }
    return nlohmann::json(std::chrono::duration<double, std::milli>(since1970).count());
}

std::expected<std::string, EncodingError> VexloEncoder::dump(const nlohmann::json& json)
{
    try {
        return json.dump();
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(EncodingError{{}, error.what()});
    }
}

} // namespace VexloHttpFetcher
