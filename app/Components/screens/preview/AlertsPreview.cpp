#include "AlertsPreview.h"

#include <cstdio>

#include "AlertPresenterModel.h"
#include "Components/BasicAlertError.h"
#include "Components/VEXLODezedozAlerts.h"
#include "CustomAlertModel.h"

namespace VexloComponents {
namespace {

std::function<void()> say(const char* what)
{
    return [what] { std::printf("%s\n", what); };
}

} // namespace

AlertsPreview::AlertsPreview(Dispatch::Scheduler& main)
    : m_presenter(std::make_unique<AlertPresenterModel>()),
      m_hola(std::make_unique<CustomAlertModel>(
          ModelCusstomAlertView{"Hola",
                                "Description of alert",
                                {{"Título", [] {}, ButtonLookRef::plain(ButtonLookRef::Kind::outlinePrimary)}}},
          Binding<bool>::to(m_holaShown), main)),
      m_endInGame(std::make_unique<CustomAlertModel>(
          VEXLODezedozAlerts::endInGame(say("close and save"), say("continue")).alertModel(),
          Binding<bool>::to(m_endShown), main))
{
    auto& presenter = m_presenter->presenter();
    presenter.present(PlatformAlert::make(
        "activity_alert_delete_title", "activity_alert_delete_msg",
        AlertButton{"activity_alert_delete_first_action", AlertButton::Role::destructive, say("delete")},
        AlertButton{"activity_alert_delete_second_action", AlertButton::Role::cancel, say("keep")}));
    presenter.present(PlatformAlert::from(BasicAlertError::noReachability));
}

AlertsPreview::~AlertsPreview() = default;

QVariantMap AlertsPreview::properties() const
{
    return {
        {QStringLiteral("presenter"), QVariant::fromValue(m_presenter.get())},
        {QStringLiteral("holaAlert"), QVariant::fromValue(m_hola.get())},
        {QStringLiteral("endInGameAlert"), QVariant::fromValue(m_endInGame.get())},
    };
}

} // namespace VexloComponents
