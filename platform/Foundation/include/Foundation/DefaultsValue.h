#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// One value kept in user defaults: text, integer, double, Boolean, bytes, or an array or a
/// dictionary of such values. The kind is kept exactly (a Boolean stays a Boolean on disk).
/// Thread contract: a value type; any thread.
class FOUNDATION_EXPORT DefaultsValue {
public:
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;

    enum class Kind { text, integer, real, boolean, data, array, dictionary };

    DefaultsValue(std::string text) : m_value(std::move(text)) {}
    DefaultsValue(std::string_view text) : m_value(std::string(text)) {}
    DefaultsValue(const char* text) : m_value(std::string(text)) {}
    DefaultsValue(std::int64_t integer) : m_value(integer) {}
    DefaultsValue(int integer) : m_value(std::int64_t{integer}) {}
    DefaultsValue(double real) : m_value(real) {}
    DefaultsValue(bool boolean) : m_value(boolean) {}
    DefaultsValue(Data data) : m_value(std::move(data)) {}
    DefaultsValue(Array array) : m_value(std::move(array)) {}
    DefaultsValue(Dictionary dictionary) : m_value(std::move(dictionary)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }

    /// The value when it holds that kind; null otherwise. No conversion.
    const std::string* asText() const { return std::get_if<std::string>(&m_value); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&m_value); }
    const double* asReal() const { return std::get_if<double>(&m_value); }
    const bool* asBoolean() const { return std::get_if<bool>(&m_value); }
    const Data* asData() const { return std::get_if<Data>(&m_value); }
    const Array* asArray() const { return std::get_if<Array>(&m_value); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&m_value); }

    friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;

private:
    std::variant<std::string, std::int64_t, double, bool, Data, Array, Dictionary> m_value;
};

} // namespace Foundation
