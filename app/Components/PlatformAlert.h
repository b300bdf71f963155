#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Components/AlertButton.h"
#include "Components/AlertsBuilderType.h"

namespace VexloComponents {

/// The standard alert as the rider sees it, built from a description: title and message always;
/// both buttons when both are present; the primary alone when there is no secondary; without a
/// primary button, the default single button "Ok" (a string-table key) that only closes (a secondary button alone is
/// not shown). Thread contract: a value.
struct PlatformAlert {
    std::string title;
    /// A string-table key; its entry a format when `messageArguments` fill its placeholders.
    std::string message;
    /// One or two buttons, in the order they are shown.
    std::vector<AlertButton> buttons;
    /// Texts for the message's placeholders, in order (a failed device's name); none: the message
    /// is shown as its entry reads.
    std::vector<std::string> messageArguments = {};

    [[nodiscard]] static PlatformAlert make(std::string title, std::string message,
                                            std::optional<AlertButton> primaryButton,
                                            std::optional<AlertButton> secondaryButton);

    /// Reads the description's parts now, primary button first.
    template <AlertsBuilderType T>
    [[nodiscard]] static PlatformAlert from(const T& description)
    {
        auto primary = AlertsBuilder<T>::primaryButton(description);
        std::optional<AlertButton> secondary;
        if (primary) {
            secondary = AlertsBuilder<T>::secondaryButton(description);
        }
        return make(AlertsBuilder<T>::title(description), AlertsBuilder<T>::message(description), std::move(primary),
                    std::move(secondary));
    }
};

} // namespace VexloComponents
