/*
 * Holds what a readiness button shows: the light's state, whether its popup is up, and the
 * screen's request for the device list. Three subscriptions feed it, and each signals a change
 * only when the value differs from the stored one. With auto-hide on, a one-second timer counts
 * down and then lowers the popup request on the shared service, and the popup hides when that
 * change comes back through the subscription. A press likewise goes out through the embedding
 * screen's setter, and the stored value changes when the screen publishes it.
 */
#include "PopupSemaphoreButtonModel.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Reactive/TimerPublisher.h"

namespace VexloDevices {

namespace {

QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

PopupSemaphoreButtonModel::PopupSemaphoreButtonModel(std::shared_ptr<SemaphoreService> viewModel,
                                                     Configuration configuration, NavigateToDevice navigateToDevice,
                                                     Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_configuration(configuration),
      m_setNavigateToDevice(std::move(navigateToDevice.set)), m_main(main), m_state(m_viewModel->semaphoreState.get()),
      m_countDown(configuration.countDown)
{
    // Published values reach subscribers before they are stored: keep the value handed over.
    m_stateWatch = m_viewModel->semaphoreState.publisher().sink([this](const SemaphoreService::States& state) {
        if (state != m_state) {
            m_state = state;
            emit semaphoreStateChanged();
        }
    });
    m_navigateWatch = navigateToDevice.value.sink([this](const bool& navigate) {
        if (navigate != m_navigateToDevice) {
            m_navigateToDevice = navigate;
            emit navigateToDeviceChanged();
        }
    });
    // With auto-hide off the countdown would never act: no timer at all.
    if (m_configuration.autoHidePopup) {
        startTimer();
    }
    // The current request arrives at once: a raised one restarts the countdown from the full time.
    m_popupWatch = m_viewModel->showPopup.publisher().sink([this](const bool& show) { onShowPopupChange(show); });
}

PopupSemaphoreButtonModel::~PopupSemaphoreButtonModel() = default;

QString PopupSemaphoreButtonModel::icon() const
{
    return text(SemaphoreService::icon(m_state));
}

QString PopupSemaphoreButtonModel::colorName() const
{
    return text(SemaphoreService::color(m_state));
}

QString PopupSemaphoreButtonModel::textKey() const
{
    return text(SemaphoreService::text(m_state));
}

QString PopupSemaphoreButtonModel::textColorName() const
{
    return text(SemaphoreService::textColor(m_state));
}

QString PopupSemaphoreButtonModel::styleName() const
{
    return m_configuration.style == Style::leading ? QStringLiteral("leading") : QStringLiteral("bottom");
}

void PopupSemaphoreButtonModel::press()
{
    if (m_configuration.isButton && m_setNavigateToDevice) {
        m_setNavigateToDevice(!m_navigateToDevice);
    }
}

void PopupSemaphoreButtonModel::startTimer()
{
    // Assigning `m_timer` replaces the running subscription, so a restart begins a fresh
    // one-second interval.
    m_timerRunning = true;
    m_timer = Reactive::TimerPublisher(std::chrono::seconds(1), m_main).sink([this](const Dispatch::TimePoint&) {
        onTimerTick();
    });
}

void PopupSemaphoreButtonModel::onTimerTick()
{
    if (!m_configuration.autoHidePopup) {
        return;
    }
    --m_countDown;
    // The test is below zero, not at zero: from 3 the ticks give 2, 1, 0, -1, so the request is
    // lowered at the fourth second.
    if (m_countDown < 0) {
        m_timerRunning = false;
        m_timer.cancel();
        m_viewModel->showPopup = false;
    }
}

void PopupSemaphoreButtonModel::onShowPopupChange(bool show)
{
    // This stands before the comparison below, so a request repeated while the popup is up still
    // restarts the countdown.
    if (show && m_configuration.autoHidePopup) {
        m_countDown = countDownTimer;
        startTimer();
    }
    if (show != m_isVisiblePopup) {
        m_isVisiblePopup = show;
        emit isVisiblePopupChanged();
    }
}

} // namespace VexloDevices
