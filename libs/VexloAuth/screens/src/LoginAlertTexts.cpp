#include "VexloAuthScreens/LoginAlertTexts.h"

namespace VexloAuth {

LoginAlertTexts LoginAlertTexts::of(const std::optional<LoginAlertsBuilder>& alert)
{
    if (!alert) {
        return {};
    }
    return {true, QString::fromStdString(alert->titleText()), QString::fromStdString(alert->messageText()),
            QString::fromStdString(alert->primaryButton().label)};
}

} // namespace VexloAuth
