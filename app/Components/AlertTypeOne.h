#pragma once

#include <optional>
#include <utility>

#include "Components/AlertPresenter.h"
#include "Components/AlertsBuilderType.h"
#include "Components/PlatformAlert.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/Published.h"

namespace VexloComponents {

/// Shows a fixed description as a standard alert while the screen's flag is true: setting the
/// flag raises the alert on the presenter, any button or a dismissal writes it back to false,
/// and writing it false takes the alert back. The screen's delete-account confirmation is shown
/// this way. Lives as long as the screen that owns the flag (the presenter outlives both); going
/// away takes the alert back.
/// Thread contract: main thread.
template <AlertsBuilderType T>
class AlertTypeOne {
public:
    AlertTypeOne(AlertPresenter& presenter, Reactive::Published<bool>& isPresented, T typeOfAlert)
        : m_presenter(presenter), m_isPresented(isPresented), m_typeOfAlert(std::move(typeOfAlert))
    {
        m_subscription = m_isPresented.publisher().sink([this](bool presented) { follow(presented); });
    }
    AlertTypeOne(const AlertTypeOne&) = delete;
    AlertTypeOne& operator=(const AlertTypeOne&) = delete;
    ~AlertTypeOne()
    {
        m_subscription.cancel();
        if (m_handle) {
            m_presenter.withdraw(*m_handle);
        }
    }

private:
    void follow(bool presented)
    {
        if (presented && !m_handle) {
            m_handle = m_presenter.present(PlatformAlert::from(m_typeOfAlert), [this] {
                m_handle.reset();
                m_isPresented = false;
            });
        } else if (!presented && m_handle) {
            m_presenter.withdraw(*std::exchange(m_handle, std::nullopt));
        }
    }

    AlertPresenter& m_presenter;
    Reactive::Published<bool>& m_isPresented;
    T m_typeOfAlert;
    std::optional<AlertPresenter::Handle> m_handle;
    Reactive::AnyCancellable m_subscription;
};

} // namespace VexloComponents
