#pragma once

#include <functional>

#include "Components/ModelCusstomAlertView.h"

namespace VexloComponents {

/// The catalogue of two-button confirmations. A case carries the callbacks of its two buttons
/// (and owns what they capture); `alertModel` turns it into the record `CustomAlertView` draws:
/// the first button solid in zone 5 with a white body-large title, the second outlined in white.
/// Building the record runs neither callback. Thread contract: a value; the callbacks run on the
/// main thread.
class VEXLODezedozAlerts {
public:
    enum class Case { removeActivity, endInGame, endInGameWithoutSave, detailActivityNotFound };
    using Action = std::function<void()>;

    VEXLODezedozAlerts(Case kind, Action firstAction, Action secondAction)
        : m_case(kind), m_firstAction(std::move(firstAction)), m_secondAction(std::move(secondAction))
    {}

    [[nodiscard]] static VEXLODezedozAlerts removeActivity(Action firstAction, Action secondAction)
    {
        return {Case::removeActivity, std::move(firstAction), std::move(secondAction)};
    }
    [[nodiscard]] static VEXLODezedozAlerts endInGame(Action firstAction, Action secondAction)
    {
        return {Case::endInGame, std::move(firstAction), std::move(secondAction)};
    }
    [[nodiscard]] static VEXLODezedozAlerts endInGameWithoutSave(Action firstAction, Action secondAction)
    {
        return {Case::endInGameWithoutSave, std::move(firstAction), std::move(secondAction)};
    }
    [[nodiscard]] static VEXLODezedozAlerts detailActivityNotFound(Action firstAction, Action secondAction)
    {
        return {Case::detailActivityNotFound, std::move(firstAction), std::move(secondAction)};
    }

    [[nodiscard]] Case kind() const noexcept { return m_case; }
    /// The case's position: 0 to 3 in case order, whatever the callbacks.
    [[nodiscard]] int id() const noexcept { return static_cast<int>(m_case); }
    [[nodiscard]] ModelCusstomAlertView alertModel() const;

private:
    Case m_case;
    Action m_firstAction;
    Action m_secondAction;
};

} // namespace VexloComponents
