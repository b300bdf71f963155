#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Connections/ThirdPartiesViewModel.h"
#include "DispatchQt/QtEdge.h"

namespace VexloConnections {

/// The connections screen's Qt edge (the Strava section, its row and its connect button): the
/// link's state, the button's look, the description key and the last failure's message, from
/// the rider's connection service. Made by the connections container.
/// Thread contract: main thread only.
class ThirdPartiesScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the connections container")
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(
        VexloConnections::ThirdPartiesScreenModel::ButtonLook buttonLook READ buttonLook NOTIFY buttonLookChanged)
    /// "strava_description_connected" or "strava_description_disconnected".
    Q_PROPERTY(QString descriptionKey READ descriptionKey NOTIFY descriptionKeyChanged)
    /// The last failure, as the rider reads it; empty when there is none to show.
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertMessageChanged)
    Q_PROPERTY(QString alertTitleKey READ alertTitleKey CONSTANT)
    Q_PROPERTY(QString alertButtonKey READ alertButtonKey CONSTANT)

public:
    enum ButtonLook { Loading, Connect, Disconnect };
    Q_ENUM(ButtonLook)

    ThirdPartiesScreenModel(std::shared_ptr<ThirdPartiesViewModel> viewModel, Dispatch::Scheduler& main,
                            QObject* parent = nullptr);

    [[nodiscard]] bool isConnected() const { return m_isConnected; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] ButtonLook buttonLook() const { return m_buttonLook; }
    [[nodiscard]] QString descriptionKey() const { return m_descriptionKey; }
    [[nodiscard]] QString alertMessage() const { return m_alertMessage; }
    [[nodiscard]] QString alertTitleKey() const;
    [[nodiscard]] QString alertButtonKey() const;

    /// The Strava row came on screen.
    Q_INVOKABLE void rowAppeared();
    /// The connect button was pressed.
    Q_INVOKABLE void toggleConnection();
    Q_INVOKABLE void dismissAlert();

signals:
    void isConnectedChanged();
    void descriptionKeyChanged();
    void isLoadingChanged();
    void buttonLookChanged();
    void alertMessageChanged();

private:
    void refreshLook();

    std::shared_ptr<ThirdPartiesViewModel> m_viewModel;
    bool m_isConnected = false;
    QString m_descriptionKey;
    bool m_isLoading = true;
    ButtonLook m_buttonLook = Loading;
    QString m_alertMessage;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloConnections
