/*
 * Mirrors a shared readiness object into Qt properties and lowers its popup request after a
 * countdown. The constructor subscribes to the readiness state, the navigation flag and the popup
 * request. State changes go through refreshLook; requests go through onShowPopupChange, which
 * restarts the one-second timer, and the timer's last tick writes the request back to false.
 */
#include "PopupSemaphoreButtonModel.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Reactive/TimerPublisher.h"
#include "VexloDezedozUI/ColorTheme.h"

namespace VexloComponents {

namespace {

QString text(std::string_view value)
{
    // The length is passed along because a string view need not end in a null character.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

PopupSemaphoreButtonModel::PopupSemaphoreButtonModel(std::shared_ptr<DeviceReadiness> readiness,
                                                     Configuration configuration, NavigateToDevice navigateToDevice,
                                                     Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_readiness(std::move(readiness)), m_configuration(configuration),
      m_setNavigateToDevice(std::move(navigateToDevice.set)), m_main(main), m_countDown(configuration.countDown),
      m_edge(main)
{
    m_edge.bind(m_readiness->readinessState(), m_state, this, &PopupSemaphoreButtonModel::semaphoreStateChanged);
    // The connection below covers later changes only, so the first look, that of the scanning
    // state, is made by hand.
    refreshLook();
    connect(this, &PopupSemaphoreButtonModel::semaphoreStateChanged, this, &PopupSemaphoreButtonModel::refreshLook);
    // Followed in the same turn: the sheet that the request opens, and its going, are seen at once.
    m_edge.followNow<bool>(navigateToDevice.value, [this](const bool& navigate) {
        DispatchQt::QtEdge::assign(m_navigateToDevice, navigate, this,
                                   &PopupSemaphoreButtonModel::navigateToDeviceChanged);
    });
    // With auto-hide off the countdown would never act: no timer at all.
    if (m_configuration.autoHidePopup) {
        startTimer();
    }
    // A request raised already is shown before the view's first read and counts from the full time.
    onShowPopupChange(m_readiness->popupRequest().get());
    // Every request restarts the countdown; the current one comes again first, in the same instant.
    m_edge.follow<bool>(m_readiness->popupRequest().publisher(), [this](const bool& show) { onShowPopupChange(show); });
}

PopupSemaphoreButtonModel::~PopupSemaphoreButtonModel() = default;

void PopupSemaphoreButtonModel::refreshLook()
{
    const std::string_view name = semaphoreTextColor(m_state);
    QColor color(Qt::white);
    // White is set directly and not looked up in the catalogue; a name the catalogue does not know
    // makes the text transparent.
    if (name != "white") {
        const auto rgba = VexloDezedozUI::ColorCatalogue::darkTheme().color(name);
        color = rgba ? QColor(rgba->red, rgba->green, rgba->blue, rgba->alpha) : QColor(Qt::transparent);
    }
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_icon, text(semaphoreIcon(m_state)), &PopupSemaphoreButtonModel::iconChanged);
    updates.assign(m_colorName, text(semaphoreColor(m_state)), &PopupSemaphoreButtonModel::colorNameChanged);
    updates.assign(m_textKey, text(semaphoreText(m_state)), &PopupSemaphoreButtonModel::textKeyChanged);
    updates.assign(m_textColor, std::move(color), &PopupSemaphoreButtonModel::textColorChanged);
}

void PopupSemaphoreButtonModel::press()
{
    // The member is not changed here: the new value goes to the owner and comes back through the
    // subscription made in the constructor. The setter may be empty, and calling an empty
    // std::function throws.
    if (m_configuration.isButton && m_setNavigateToDevice) {
        m_setNavigateToDevice(!m_navigateToDevice);
    }
}

void PopupSemaphoreButtonModel::startTimer()
{
    m_timerRunning = true;
    // Takes the place of the previous countdown's subscription; m_countDown is left alone, so
    // callers set it first.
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
    // The test is for below zero, so a count of 3 goes 2, 1, 0, -1 and the request is lowered on
    // the fourth tick.
    if (m_countDown < 0) {
        m_timerRunning = false;
        m_timer.cancel();
        // Only the request is written; m_isVisiblePopup follows when the request's publisher
        // reports the change.
        m_readiness->popupRequest() = false;
    }
}

void PopupSemaphoreButtonModel::onShowPopupChange(bool show)
{
    // A lowered request only hides the popup: it neither stops a running timer nor resets the
    // count.
    if (show && m_configuration.autoHidePopup) {
        m_countDown = countDownTimer;
        startTimer();
    }
    DispatchQt::QtEdge::assign(m_isVisiblePopup, show, this, &PopupSemaphoreButtonModel::isVisiblePopupChanged);
}

} // namespace VexloComponents
