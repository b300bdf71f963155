#pragma once

#include <cstddef>

#include "Components/Binding.h"
#include "Components/ModelCusstomAlertView.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloComponents {

/// The application's own alert: what `CustomAlertView.qml` draws (the record) and what its
/// buttons do. A tap does not act at once: it queues one block on the main queue that first
/// inverts the presenter's `showAlertClose` flag (which closes the alert) and then runs the
/// button's action, so the action finds the alert already marked closed. The block holds copies
/// of the flag's binding and of the action, not the view. Thread contract: main thread.
class CustomAlertView {
public:
    CustomAlertView(ModelCusstomAlertView model, Binding<bool> showAlertClose, Dispatch::Scheduler& main)
        : m_model(std::move(model)), m_showAlertClose(std::move(showAlertClose)), m_main(main)
    {}

    [[nodiscard]] const ModelCusstomAlertView& model() const noexcept { return m_model; }
    [[nodiscard]] bool showAlertClose() const { return m_showAlertClose.get(); }

    /// A tap on button `index` (top to bottom); a button the record does not have does nothing.
    void tap(std::size_t index);

private:
    ModelCusstomAlertView m_model;
    Binding<bool> m_showAlertClose;
    Dispatch::Scheduler& m_main;
};

} // namespace VexloComponents
