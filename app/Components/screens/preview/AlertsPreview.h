#pragma once

#include <memory>

#include <QVariantMap>

#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloComponents {

class AlertPresenterModel;
class CustomAlertModel;

/// The alerts' preview: the custom alert of the design-time preview ("Hola"), a confirmation of
/// the catalogue and a titled standard alert with a second one waiting, each button writing
/// what it did to the standard output. Thread contract: GUI thread.
class AlertsPreview {
public:
    explicit AlertsPreview(Dispatch::Scheduler& main);
    ~AlertsPreview();
    AlertsPreview(const AlertsPreview&) = delete;
    AlertsPreview& operator=(const AlertsPreview&) = delete;

    /// The preview page's required properties.
    [[nodiscard]] QVariantMap properties() const;

private:
    Reactive::Published<bool> m_holaShown{true};
    Reactive::Published<bool> m_endShown{true};
    std::unique_ptr<AlertPresenterModel> m_presenter;
    std::unique_ptr<CustomAlertModel> m_hola;
    std::unique_ptr<CustomAlertModel> m_endInGame;
};

} // namespace VexloComponents
