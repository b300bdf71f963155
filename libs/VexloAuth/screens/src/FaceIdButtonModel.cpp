#include "VexloAuthScreens/FaceIdButtonModel.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/PropertyUpdates.h"

namespace VexloAuth {

FaceIdButtonModel::FaceIdButtonModel(const AuthContainer& container,
                                     std::shared_ptr<BioMetricIDAuthProtocol> biometricManager, std::string email,
                                     QObject* parent)
    : QObject(parent), m_biometricManager(biometricManager),
      m_viewModel(std::make_shared<FaceIdButtonViewModel>(container, std::move(biometricManager), std::move(email))),
      m_edge(Dispatch::DispatchQueue::main())
{
    m_available = m_viewModel->isVisible();
    m_symbol = QString::fromStdString(m_viewModel->symbolName());
    m_edge.follow(m_biometricManager->answered(), [this](const Reactive::Void&) { refreshAvailability(); });
    // The view model sets `animate` on the main thread: each value counts in the same turn, the
    // current one now, before the view first reads the turn (so it starts without turning).
    m_edge.followNow(m_viewModel->animate.publisher(), [this](const bool&) {
        ++m_animationAmount;
        emit animationAmountChanged();
    });
    m_edge.follow(m_biometricManager->awaitedFinger(),
                  [this](const std::optional<VexloKeychain::AwaitedFinger>& awaited) { showPrompt(awaited); });
}

FaceIdButtonModel::~FaceIdButtonModel()
{
    // A finger still awaited is not waited for by a button that has gone.
    if (m_fingerAwaited) {
        m_biometricManager->cancel();
    }
}

void FaceIdButtonModel::refreshAvailability()
{
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_available, m_viewModel->isVisible(), &FaceIdButtonModel::availableChanged);
    updates.assign(m_symbol, QString::fromStdString(m_viewModel->symbolName()), &FaceIdButtonModel::symbolChanged);
}

void FaceIdButtonModel::press()
{
    if (!m_available) {
        return; // a button that takes no space cannot be pressed
    }
    m_viewModel->authenticate(m_edge.callback<std::optional<LoginAlertsBuilder>>(
        [this](const std::optional<LoginAlertsBuilder>& alert) { showAlert(alert); }));
}

void FaceIdButtonModel::showAlert(const std::optional<LoginAlertsBuilder>& alert)
{
    LoginAlertTexts::show(this, m_alert, alert,
                          {&FaceIdButtonModel::alertPresentedChanged, &FaceIdButtonModel::alertTitleChanged,
                           &FaceIdButtonModel::alertMessageChanged, &FaceIdButtonModel::alertButtonChanged});
}

void FaceIdButtonModel::dismissAlert()
{
    showAlert(std::nullopt);
}

void FaceIdButtonModel::showPrompt(const std::optional<VexloKeychain::AwaitedFinger>& awaited)
{
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_fingerAwaited, awaited.has_value(), &FaceIdButtonModel::fingerAwaitedChanged);
    if (awaited) {
        updates.assign(m_readerName, QString::fromStdString(awaited->readerName),
                       &FaceIdButtonModel::readerNameChanged);
    }
}

void FaceIdButtonModel::cancelFinger()
{
    m_biometricManager->cancel();
}

void FaceIdButtonModel::usePassword()
{
    m_biometricManager->usePassword();
    emit passwordChosen();
}

} // namespace VexloAuth
