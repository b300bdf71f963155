/*
 * Turns a confirmation case and its two callbacks into the record that an alert view draws. The
 * case picks four string-table keys, which go into the record as plain strings with nothing looked
 * up here. The callbacks are handed on beside their button's key without being run.
 */
#include "Components/VEXLODezedozAlerts.h"

#include <string>
#include <string_view>

#include "Domain/LocalizationKey.h"

namespace VexloComponents {
namespace {

using VexloDomain::LocalizationKey;

struct Texts {
    LocalizationKey title;
    LocalizationKey message;
    LocalizationKey firstButton;
    LocalizationKey secondButton;
};

Texts textsOf(VEXLODezedozAlerts::Case kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points out a
    // new case. Until it gets its own branch, such a case shows the unknown-error texts below.
    switch (kind) {
    case VEXLODezedozAlerts::Case::removeActivity:
        return {LocalizationKey{"activity_alert_delete_title"}, LocalizationKey{"activity_alert_delete_msg"},
                LocalizationKey{"activity_alert_delete_first_action"},
                LocalizationKey{"activity_alert_delete_second_action"}};
    case VEXLODezedozAlerts::Case::endInGame:
        return {LocalizationKey{"PLAYER.ALERT.ENDSESSION.TITLE"}, LocalizationKey{"PLAYER.ALERT.ENDSESSION.MSG"},
                LocalizationKey{"PLAYER.BTN.CLOSE.TEXT"}, LocalizationKey{"player_continue_inGame"}};
    case VEXLODezedozAlerts::Case::endInGameWithoutSave:
        return {LocalizationKey{"PLAYER.ALERT.ENDSESSION.TITLE"}, LocalizationKey{"player_close_5_min_text"},
                LocalizationKey{"player_close_without_saving"}, LocalizationKey{"player_continue_inGame"}};
    // Leaves the switch for the fallback texts.
    case VEXLODezedozAlerts::Case::detailActivityNotFound:
        break;
    }
    // The first button reuses the delete alert's title key.
    return {LocalizationKey{"Ups!"}, LocalizationKey{"error_unknown"}, LocalizationKey{"activity_alert_delete_title"},
            LocalizationKey{"No"}};
}

std::string text(LocalizationKey key)
{
    return std::string(key.key);
}

} // namespace

ModelCusstomAlertView VEXLODezedozAlerts::alertModel() const
{
    // Being const, the method cannot move the callbacks out, so this object keeps them and can
    // build the record again.
    const auto texts = textsOf(m_case);
    return ModelCusstomAlertView{
        text(texts.title),
        text(texts.message),
        {
            {text(texts.firstButton), m_firstAction, ButtonLookRef::solid("zone5", "white", "bodyL")},
            {text(texts.secondButton), m_secondAction, ButtonLookRef::plain(ButtonLookRef::Kind::outlineWhite)},
        },
    };
}

} // namespace VexloComponents
