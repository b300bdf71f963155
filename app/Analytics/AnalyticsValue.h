#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Foundation/Dates.h"
#include "Foundation/Url.h"

namespace VexloAnalytics {

class AnalyticsValue;

/// Properties of an event, a super property set or a people update: key to value.
using AnalyticsProperties = std::map<std::string, AnalyticsValue, std::less<>>;
using AnalyticsList = std::vector<AnalyticsValue>;

/// A value of a kind the analytics service does not take (a record of the program's own); it
/// may travel through the module, but a back end refuses the whole call that carries it.
struct OpaqueValue {
    std::string typeName;
    friend bool operator==(const OpaqueValue&, const OpaqueValue&) = default;
};

/// One property value: text, integers, single- and double-precision reals, Booleans, dates,
/// URLs, null, lists and dictionaries of these, or an opaque value of another kind.
/// A plain value; any thread.
class AnalyticsValue {
public:
    using Storage = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, float, double, std::string,
                                 Foundation::Date, Foundation::Url, AnalyticsList, AnalyticsProperties, OpaqueValue>;

    AnalyticsValue() : m_storage(nullptr) {}
    AnalyticsValue(std::nullptr_t) : m_storage(nullptr) {} // NOLINT: implicit by design
    AnalyticsValue(bool value) : m_storage(value) {}       // NOLINT
    template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AnalyticsValue(T value)
        : m_storage(static_cast<std::int64_t>(value))
    {} // NOLINT
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AnalyticsValue(T value)
        : m_storage(static_cast<std::uint64_t>(value))
    {}                                                                         // NOLINT
    AnalyticsValue(float value) : m_storage(value) {}                          // NOLINT
    AnalyticsValue(double value) : m_storage(value) {}                         // NOLINT
    AnalyticsValue(const char* value) : m_storage(std::string(value)) {}       // NOLINT
    AnalyticsValue(std::string value) : m_storage(std::move(value)) {}         // NOLINT
    AnalyticsValue(std::string_view value) : m_storage(std::string(value)) {}  // NOLINT
    AnalyticsValue(Foundation::Date value) : m_storage(value) {}               // NOLINT
    AnalyticsValue(Foundation::Url value) : m_storage(std::move(value)) {}     // NOLINT
    AnalyticsValue(AnalyticsList value) : m_storage(std::move(value)) {}       // NOLINT
    AnalyticsValue(AnalyticsProperties value) : m_storage(std::move(value)) {} // NOLINT
    AnalyticsValue(OpaqueValue value) : m_storage(std::move(value)) {}         // NOLINT

    [[nodiscard]] const Storage& storage() const noexcept { return m_storage; }

    /// The held value when it is a T, else null.
    template <class T>
    [[nodiscard]] const T* as() const noexcept
    {
        return std::get_if<T>(&m_storage);
    }

    /// True for every kind but an opaque value, looked at through lists and dictionaries.
    [[nodiscard]] bool isAccepted() const;

    friend bool operator==(const AnalyticsValue& a, const AnalyticsValue& b) { return a.m_storage == b.m_storage; }

private:
    Storage m_storage;
};

/// A readable form for test failures and logs ("\"text\"", "42", "[1, 2]", "{A: 1}").
std::string describe(const AnalyticsValue& value);
/// gtest prints values through this.
inline void PrintTo(const AnalyticsValue& value, std::ostream* out)
{
    *out << describe(value);
}

/// A list of texts as one value.
AnalyticsValue textList(const std::vector<std::string>& texts);
/// A list of integers as one value.
AnalyticsValue integerList(const std::vector<std::int64_t>& numbers);

} // namespace VexloAnalytics
