#pragma once

#include <optional>
#include <utility>

#include "Components/AlertPresenter.h"
#include "Components/AlertsBuilderType.h"
#include "Components/PlatformAlert.h"
#include "Foundation/Uuid.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/Published.h"

namespace VexloComponents {

/// Shows whatever description the screen's optional holds as a standard alert, identified by the
/// description's `id`: a value raises it, a value with another `id` takes its place on screen,
/// any button or a dismissal empties the optional, and emptying it takes the alert back.
/// Lives as long as the screen that owns the optional (the presenter outlives both); going away
/// takes the alert back.
/// Thread contract: main thread.
template <AlertsBuilderType T>
class AlertTypeTwo {
public:
    AlertTypeTwo(AlertPresenter& presenter, Reactive::Published<std::optional<T>>& typeOfAlert)
        : m_presenter(presenter), m_typeOfAlert(typeOfAlert)
    {
        m_subscription =
            m_typeOfAlert.publisher().sink([this](const std::optional<T>& description) { follow(description); });
    }
    AlertTypeTwo(const AlertTypeTwo&) = delete;
    AlertTypeTwo& operator=(const AlertTypeTwo&) = delete;
    ~AlertTypeTwo()
    {
        m_subscription.cancel();
        if (m_handle) {
            m_presenter.withdraw(*m_handle);
        }
    }

private:
    void follow(const std::optional<T>& description)
    {
        if (!description) {
            if (m_handle) {
                m_presenter.withdraw(*std::exchange(m_handle, std::nullopt));
            }
            return;
        }
        const auto id = AlertsBuilder<T>::id(*description);
        if (m_handle && id == m_shownId) {
            return;
        }
        m_shownId = id;
        auto alert = PlatformAlert::from(*description);
        if (m_handle && m_presenter.replace(*m_handle, alert)) {
            return;
        }
        m_handle = m_presenter.present(std::move(alert), [this] {
            m_handle.reset();
            m_typeOfAlert = std::nullopt;
        });
    }

    AlertPresenter& m_presenter;
    Reactive::Published<std::optional<T>>& m_typeOfAlert;
    std::optional<AlertPresenter::Handle> m_handle;
    Foundation::Uuid m_shownId;
    Reactive::AnyCancellable m_subscription;
};

} // namespace VexloComponents
