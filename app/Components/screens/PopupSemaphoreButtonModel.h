#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Components/DeviceReadiness.h"
#include "DispatchQt/QtEdge.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloComponents {

/// The readiness button that screens embed: the light of the devices' readiness (its state's icon
/// and colour) and their popup request, which it lowers again after a countdown of whole seconds
/// on the main scheduler when auto-hide is on (every new request restarts the countdown from
/// `countDownTimer`). As a button, a press flips `navigateToDevice`, whose value and writes
/// belong to the embedding screen. The countdown runs from construction (the view is shown with
/// it); the readiness' values reach the model on a later turn of the main queue.
/// Thread contract: the main thread.
class PopupSemaphoreButtonModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that embeds the readiness button")
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString colorName READ colorName NOTIFY colorNameChanged)
    Q_PROPERTY(QString textKey READ textKey NOTIFY textKeyChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY textColorChanged)
    Q_PROPERTY(bool isVisiblePopup READ isVisiblePopup NOTIFY isVisiblePopupChanged)
    Q_PROPERTY(bool isButton READ isButton CONSTANT)
    Q_PROPERTY(Style style READ style CONSTANT)
    Q_PROPERTY(bool navigateToDevice READ navigateToDevice NOTIFY navigateToDeviceChanged)

public:
    enum class Style { bottom, leading };
    Q_ENUM(Style)

    /// Seconds of every countdown started by a popup request.
    static constexpr int countDownTimer = 3;

    /// A Boolean that the embedding screen owns: its current value (the current one first, then
    /// every change) and how to write it.
    struct NavigateToDevice {
        Reactive::AnyPublisher<bool, Reactive::Never> value;
        std::function<void(bool)> set;
    };

    struct Configuration {
        bool autoHidePopup = true;
        bool isButton = false;
        /// Seconds of the first countdown, when no popup is asked for at construction.
        int countDown = countDownTimer;
        Style style = Style::bottom;
    };

    /// `readiness` must not be null (a screen without one shows no button).
    PopupSemaphoreButtonModel(std::shared_ptr<DeviceReadiness> readiness, Configuration configuration,
                              NavigateToDevice navigateToDevice, Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~PopupSemaphoreButtonModel() override;

    /// The light's asset ("deviceOn", or "deviceOff" with Bluetooth off) and the UI kit's colour.
    [[nodiscard]] QString icon() const { return m_icon; }
    [[nodiscard]] QString colorName() const { return m_colorName; }
    /// The popup's message key and the colour of its text.
    [[nodiscard]] QString textKey() const { return m_textKey; }
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    /// Follows the readiness' popup request.
    [[nodiscard]] bool isVisiblePopup() const { return m_isVisiblePopup; }
    [[nodiscard]] bool isButton() const { return m_configuration.isButton; }
    [[nodiscard]] Style style() const { return m_configuration.style; }
    [[nodiscard]] bool navigateToDevice() const { return m_navigateToDevice; }
    /// Seconds left before the popup request is lowered.
    [[nodiscard]] int countDown() const { return m_countDown; }
    [[nodiscard]] bool timerRunning() const { return m_timerRunning; }

    /// A press on the light: as a button, flips `navigateToDevice`; otherwise nothing.
    Q_INVOKABLE void press();

signals:
    /// The readiness state moved (the look below follows it).
    void semaphoreStateChanged();
    void iconChanged();
    void colorNameChanged();
    void textKeyChanged();
    void textColorChanged();
    void isVisiblePopupChanged();
    void navigateToDeviceChanged();

private:
    /// The icon, colours and text of the current state.
    void refreshLook();
    void startTimer();
    void onTimerTick();
    void onShowPopupChange(bool show);

    std::shared_ptr<DeviceReadiness> m_readiness;
    Configuration m_configuration;
    std::function<void(bool)> m_setNavigateToDevice;
    Dispatch::Scheduler& m_main;
    SemaphoreStates m_state = SemaphoreStates::scanning;
    QString m_icon;
    QString m_colorName;
    QString m_textKey;
    QColor m_textColor;
    int m_countDown;
    bool m_isVisiblePopup = false;
    bool m_navigateToDevice = false;
    bool m_timerRunning = false;
    Reactive::AnyCancellable m_timer;
    DispatchQt::QtEdge m_edge;
};

} // namespace VexloComponents
