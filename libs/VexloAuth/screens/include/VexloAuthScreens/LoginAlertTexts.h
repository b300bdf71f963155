#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "DispatchQt/PropertyUpdates.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloAuthScreens/VexloAuthScreensExport.h"

namespace VexloAuth {

/// A sign-in alert as the view shows it (its keys, and its one button's label as written); all
/// empty while none is up.
struct VEXLOAUTHSCREENS_EXPORT LoginAlertTexts {
    bool presented = false;
    QString title;
    QString message;
    QString button;

    static LoginAlertTexts of(const std::optional<LoginAlertsBuilder>& alert);

    /// The owner's change signals of the four properties.
    template <class Owner>
    struct Signals {
        void (Owner::*presented)();
        void (Owner::*title)();
        void (Owner::*message)();
        void (Owner::*button)();
    };

    /// Stores `alert`'s texts in `shown`, announcing each property that changed once.
    template <class Owner>
    static void show(Owner* owner, LoginAlertTexts& shown, const std::optional<LoginAlertsBuilder>& alert,
                     Signals<Owner> notify)
    {
        auto next = of(alert);
        DispatchQt::PropertyUpdates updates(owner);
        updates.assign(shown.presented, next.presented, notify.presented);
        updates.assign(shown.title, std::move(next.title), notify.title);
        updates.assign(shown.message, std::move(next.message), notify.message);
        updates.assign(shown.button, std::move(next.button), notify.button);
    }
};

} // namespace VexloAuth
