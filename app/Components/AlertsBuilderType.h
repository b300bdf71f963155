#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "Components/AlertButton.h"
#include "Foundation/Uuid.h"

namespace VexloComponents {

/// How a type describes itself as a standard alert. A type adopts the description by
/// specialising this template with five static functions (`id`, `title`, `message`,
/// `primaryButton`, `secondaryButton`), so plain enumerations of lower layers and error types
/// of the libraries can adopt it without depending on the components. Thread contract: the
/// adopter's (descriptions are read on the main thread).
template <class T>
struct AlertsBuilder;

/// A failure or prompt that supplies the parts of a standard alert together with an identity:
/// `id` (a UUID), `title` and `message` (string-table keys) and at most two buttons.
template <class T>
concept AlertsBuilderType = requires(const T& alert)
{
    {
        AlertsBuilder<T>::id(alert)
        } -> std::same_as<Foundation::Uuid>;
    {
        AlertsBuilder<T>::title(alert)
        } -> std::convertible_to<std::string>;
    {
        AlertsBuilder<T>::message(alert)
        } -> std::convertible_to<std::string>;
    {
        AlertsBuilder<T>::primaryButton(alert)
        } -> std::same_as<std::optional<AlertButton>>;
    {
        AlertsBuilder<T>::secondaryButton(alert)
        } -> std::same_as<std::optional<AlertButton>>;
};

/// The equality every adopter takes: two descriptions of one type are the same alert when their
/// `id`s are equal (an adopter whose `id` is new at every reading is never equal, even to itself).
template <AlertsBuilderType T>
[[nodiscard]] bool sameAlert(const T& left, const T& right)
{
    return AlertsBuilder<T>::id(left) == AlertsBuilder<T>::id(right);
}

} // namespace VexloComponents
