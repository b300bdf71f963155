#pragma once

#include <string>

namespace VexloDomain {

/// A screen's state with the localisation key of its text. It lives here, below the UI
/// components, because the domain's services publish it. Thread contract: a plain value.
struct GenericStates {
    enum class Kind { loading, loaded, idle, error };

    Kind kind = Kind::idle;
    std::string key;

    friend bool operator==(const GenericStates&, const GenericStates&) = default;
};

} // namespace VexloDomain
