/*
 * Writes objects member by member into a JsonTextWriter so that their keys come out sorted and
 * unique. A KeyedWriter opens the brace when built, beginMember and endMember go around each
 * value, and finish() closes the object, rearranging the text only when keys arrived out of order.
 * Nested writers use the member and key lists of the JsonTextWriter as stacks, so an inner one has
 * to be destroyed before the outer member ends.
 */
#include "VexloHttpFetcher/JsonWriter.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <span>

#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloHttpFetcher {

std::string EncodingError::description() const
{
    std::string path;
    for (const auto& component : codingPath) {
        // Index components attach without a dot, so "items", "[2]", "name" reads as items[2].name.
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

KeyedWriter::KeyedWriter(JsonTextWriter& out)
    : m_out(out), m_firstMember(out.m_members.size()), m_firstKey(out.m_keys.size())
{
    m_out.m_text.push_back('{');
    m_start = m_out.m_text.size();
}

KeyedWriter::~KeyedWriter()
{
    // The members of objects inside this one were let go when those finished.
    m_out.m_members.resize(m_firstMember);
    m_out.m_keys.resize(m_firstKey);
}

void KeyedWriter::beginMember(std::string_view key)
{
    auto& text = m_out.m_text;
    auto& members = m_out.m_members;
    auto& keys = m_out.m_keys;
    if (members.size() > m_firstMember) {
        text.push_back(',');
        const auto& previous = members.back();
        // Testing for strictly less also catches a repeated key, which needs the same rewrite.
        // Neighbours are enough to compare: a, c, b is noticed at b.
        if (!(std::string_view(keys).substr(previous.keyOffset, previous.keySize) < key)) {
            m_inOrder = false;
        }
    }
    // Recorded after the comma, so the range from begin to end covers only this key and value and
    // can be moved on its own. The raw key is kept aside because the text holds its escaped form.
    members.push_back({keys.size(), key.size(), text.size(), 0});
    keys.append(key);
    m_out.writeText(key);
    text.push_back(':');
    m_out.enterMember(key);
}

void KeyedWriter::endMember()
{
    m_out.leave();
    // Objects inside the value have let their members go, so this member is the last again.
    m_out.m_members.back().end = m_out.m_text.size();
}

void KeyedWriter::putMembersInOrder()
{
    auto& text = m_out.m_text;
    const auto members = std::span(m_out.m_members).subspan(m_firstMember);
    const std::string_view keys = m_out.m_keys;
    const auto keyOf = [&](std::size_t member) {
        return keys.substr(members[member].keyOffset, members[member].keySize);
    };
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort must be stable: equal keys stay in the order written, which the duplicate test
    // below relies on.
    std::ranges::stable_sort(order, [&](std::size_t lhs, std::size_t rhs) { return keyOf(lhs) < keyOf(rhs); });
    // Member offsets count from the start of the whole text, hence the subtraction of m_start when
    // cutting from this copy. The text "b":1,"a":2 is cut into two ranges and joined again as
    // "a":2,"b":1.
    const std::string written(text, m_start);
    text.resize(m_start);
    bool first = true;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Of members with one key, the last written counts.
        if (i + 1 < order.size() && keyOf(order[i]) == keyOf(order[i + 1])) {
            continue;
        }
        if (!first) {
            text.push_back(',');
        }
        first = false;
        const auto& member = members[order[i]];
        text.append(written, member.begin - m_start, member.end - member.begin);
    }
}

std::expected<void, EncodingError> KeyedWriter::finish() &&
{
    // On an error the object stays unclosed, so the text written so far is not valid JSON.
    if (m_error) {
        return std::unexpected(std::move(*m_error));
    }
    if (!m_inOrder) {
        putMembersInOrder();
    }
    m_out.m_text.push_back('}');
    return {};
}

std::expected<void, EncodingError> JsonEncoding<Date>::write(JsonTextWriter& out, const Date& value)
{
    const auto since1970 = value.time_since_epoch();
    // Whole milliseconds go out as an integer, such as 2; a time of 1.5 ms goes out as the real
    // 1.5.
    if (since1970 % std::chrono::milliseconds(1) == Date::duration::zero()) {
        out.writeInteger(std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count());
        return {};
    }
    return out.writeReal(std::chrono::duration<double, std::milli>(since1970).count());
}

std::expected<std::string, EncodingError> VexloEncoder::dump(const nlohmann::json& json)
{
    std::string text;
    JsonTextWriter out(text);
    out.writeJson(json);
    // writeText returns nothing, so bad UTF-8 shows up only here.
    if (out.textError()) {
        return std::unexpected(*out.textError());
    }
    return text;
}

std::expected<nlohmann::json, EncodingError> VexloEncoder::readBack(const std::string& text)
{
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        return std::unexpected(EncodingError{{}, "The written text does not read back as JSON."});
    }
    return json;
}

} // namespace VexloHttpFetcher
