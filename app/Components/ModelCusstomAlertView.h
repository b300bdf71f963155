#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Components/ButtonLookRef.h"

namespace VexloComponents {

/// The application's own alert described as data, drawn by `CustomAlertView`: a title, a message
/// and a column of buttons. Identified by its title: a presenter treats two records with the same
/// title as the same alert. The button actions own whatever they capture.
/// Thread contract: a value; the actions run on the main thread.
struct ModelCusstomAlertView {
    /// One button, identified by its title (the titles of one alert's buttons are distinct).
    struct Buttons {
        /// The label: a string-table key, or text shown verbatim when the tables have no entry.
        std::string title;
        /// Runs after the tap, once the alert is marked closed.
        std::function<void()> action;
        ButtonLookRef style;

        [[nodiscard]] const std::string& id() const noexcept { return title; }
    };

    /// A string-table key, or text shown verbatim when the tables have no entry.
    std::string title;
    /// The message's string-table key.
    std::string descriptionText;
    /// Top to bottom.
    std::vector<Buttons> buttons;

    [[nodiscard]] const std::string& id() const noexcept { return title; }
};

} // namespace VexloComponents
