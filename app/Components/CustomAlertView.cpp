#include "Components/CustomAlertView.h"

#include "Dispatch/Scheduler.h"

namespace VexloComponents {

void CustomAlertView::tap(std::size_t index)
{
    if (index >= m_model.buttons.size()) {
        return;
    }
    // Not tracked: a tap's block runs even when the view has gone by then.
    (void)m_main.schedule([flag = m_showAlertClose, action = m_model.buttons[index].action] {
        flag.set(!flag.get());
        if (action) {
            action();
        }
    });
}

} // namespace VexloComponents
