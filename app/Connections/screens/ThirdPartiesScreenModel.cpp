/*
 * Mirrors the connection service's observables into Qt properties and forwards the view's calls to
 * the view model. The link, the loading flag and the alert come in through the bindings of m_edge;
 * the button's look and the description key are then derived from the mirrored flags. A press
 * changes no property here itself: its effect comes back through the bindings.
 */
#include "ThirdPartiesScreenModel.h"

#include <utility>

#include "Connections/StravaButton.h"
#include "DispatchQt/PropertyUpdates.h"

namespace VexloConnections {

namespace {

// The size goes along because a string_view need not end in a null character.
QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

ThirdPartiesScreenModel::ThirdPartiesScreenModel(std::shared_ptr<ThirdPartiesViewModel> viewModel,
                                                 Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_edge(main)
{
    auto& service = m_viewModel->service();
    m_edge.bind(service.isConnected, m_isConnected, this, &ThirdPartiesScreenModel::isConnectedChanged);
    m_edge.bind(service.isLoading, m_isLoading, this, &ThirdPartiesScreenModel::isLoadingChanged);
    using Alert = std::optional<RouteShareLib::ThridPartiesNetworksManagerError>;
    // The optional error is flattened into one string, so having no alert and having an empty text
    // look the same to the view.
    m_edge.bind(service.alert, m_alertMessage, this, &ThirdPartiesScreenModel::alertMessageChanged,
                [](const Alert& alert) {
                    return alert ? QString::fromStdString(ThirdPartiesViewModel::alertMessage(*alert)) : QString();
                });
    // The connects below cover later changes only; without this call the description key would
    // stay empty until a flag changed.
    refreshLook();
    connect(this, &ThirdPartiesScreenModel::isConnectedChanged, this, &ThirdPartiesScreenModel::refreshLook);
    connect(this, &ThirdPartiesScreenModel::isLoadingChanged, this, &ThirdPartiesScreenModel::refreshLook);
}

void ThirdPartiesScreenModel::refreshLook()
{
    ButtonLook look = Loading;
    // The look weighs both flags, the description the link alone: loading while linked gives
    // Loading together with "strava_description_connected".
    switch (StravaButton::look(m_isLoading, m_isConnected)) {
    case StravaButton::Look::loading:
        look = Loading;
        break;
    case StravaButton::Look::connect:
        look = Connect;
        break;
    case StravaButton::Look::disconnect:
        look = Disconnect;
        break;
    }
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_buttonLook, look, &ThirdPartiesScreenModel::buttonLookChanged);
    updates.assign(m_descriptionKey, text(ThirdPartiesViewModel::descriptionKey(m_isConnected).key),
                   &ThirdPartiesScreenModel::descriptionKeyChanged);
}

QString ThirdPartiesScreenModel::alertTitleKey() const
{
    return text(VexloDomain::ThridPartiesService::alertTitle.key);
}

QString ThirdPartiesScreenModel::alertButtonKey() const
{
    return text(VexloDomain::ThridPartiesService::alertButton.key);
}

void ThirdPartiesScreenModel::rowAppeared()
{
    m_viewModel->rowAppeared();
}

void ThirdPartiesScreenModel::toggleConnection()
{
    m_viewModel->toggleConnection();
}

void ThirdPartiesScreenModel::dismissAlert()
{
    m_viewModel->dismissAlert();
}

} // namespace VexloConnections
