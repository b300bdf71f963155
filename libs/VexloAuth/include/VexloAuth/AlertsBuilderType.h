#pragma once

#include <functional>
#include <optional>
#include <string>

#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// One button of an alert: its label (a localisation key unless `verbatim`), its look and what
/// it does besides closing the alert.
struct VEXLOAUTH_EXPORT AlertButton {
    enum class Style { defaultStyle, cancel };
    std::string label;
    bool verbatim = false;
    Style style = Style::defaultStyle;
    std::function<void()> action;
};

/// Describes one alert of the sign-in screens.
/// Thread contract: a value; any thread.
class VEXLOAUTH_EXPORT AlertsBuilderType {
public:
    virtual ~AlertsBuilderType() = default;
    virtual int id() const = 0;
    virtual std::string titleText() const = 0;
    virtual std::string messageText() const = 0;
    virtual AlertButton primaryButton() const = 0;
    virtual std::optional<AlertButton> secondaryButton() const = 0;
};

} // namespace VexloAuth
