#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Components/AlertsBuilderType.h"
#include "Foundation/Uuid.h"

namespace VexloProfile {

/// The confirmation before the rider is sent to the account-deletion page: cancel first (does
/// nothing), delete second (runs `deleteAction`). Two alerts are the same when their ids are.
/// Thread contract: a value; the action runs on the main thread.
struct DeleteAccountAlert {
    Foundation::Uuid id = Foundation::Uuid::random();
    std::function<void()> deleteAction;
};

} // namespace VexloProfile

template <>
struct VexloComponents::AlertsBuilder<VexloProfile::DeleteAccountAlert> {
    static Foundation::Uuid id(const VexloProfile::DeleteAccountAlert& alert) { return alert.id; }
    static std::string title(const VexloProfile::DeleteAccountAlert&) { return "profile_delete_account_alert_title"; }
    static std::string message(const VexloProfile::DeleteAccountAlert&)
    {
        return "profile_delete_account_alert_message";
    }
    static std::optional<AlertButton> primaryButton(const VexloProfile::DeleteAccountAlert&)
    {
        return AlertButton{"profile_delete_account_alert_button_cancel", AlertButton::Role::defaultRole, [] {}};
    }
    /// The action holds its own copy of the alert.
    static std::optional<AlertButton> secondaryButton(const VexloProfile::DeleteAccountAlert& alert)
    {
        return AlertButton{"profile_delete_account_alert_button_delete", AlertButton::Role::destructive,
                           [copy = alert] {
                               if (copy.deleteAction) {
                                   copy.deleteAction();
                               }
                           }};
    }
};
