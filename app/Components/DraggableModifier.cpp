#include "Components/DraggableModifier.h"

#include <cmath>
#include <utility>

#include "Dispatch/DispatchQueue.h"

namespace VexloComponents {

DraggableModifier::DraggableModifier(Direction direction, std::function<void()> action)
    : m_direction(direction), m_action(std::move(action))
{}

DraggableModifier::Size DraggableModifier::offset() const
{
    return m_direction == Direction::vertical ? Size{0, m_draggedOffset.height} : Size{m_draggedOffset.width, 0};
}

void DraggableModifier::press()
{
    m_dragging = false;
}

void DraggableModifier::change(Size translation)
{
    if (!m_dragging && std::hypot(translation.width, translation.height) < minimumDistance) {
        return;
    }
    m_dragging = true;
    m_draggedOffset = translation;
}

void DraggableModifier::release(Size translation)
{
    change(translation);
    if (!std::exchange(m_dragging, false)) {
        return; // never moved far enough to be a drag: nothing to settle
    }
    if (translation.height > throwThreshold) {
        if (m_action) {
            Dispatch::DispatchQueue::main().asyncAfter(actionDelay, [action = m_action] { action(); });
        }
        m_draggedOffset = m_direction == Direction::vertical ? Size{m_draggedOffset.width, throwDistance}
                                                             : Size{throwDistance, m_draggedOffset.height};
    } else {
        m_draggedOffset = {};
    }
}

} // namespace VexloComponents
