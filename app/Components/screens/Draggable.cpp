#include "Draggable.h"

#include <QPointer>

namespace VexloComponents {

Draggable::Draggable(QObject* parent) : QObject(parent), m_modifier(make(DraggableModifier::Direction::vertical)) {}

DraggableModifier Draggable::make(DraggableModifier::Direction direction)
{
    // The scheduled run outlives a release; it reaches this object only while it exists.
    return DraggableModifier(direction, [self = QPointer<Draggable>(this)] {
        if (self) {
            emit self->actionTriggered();
        }
    });
}

Draggable::Direction Draggable::direction() const
{
    return m_modifier.direction() == DraggableModifier::Direction::vertical ? Vertical : Horizontal;
}

void Draggable::setDirection(Direction direction)
{
    if (direction == this->direction()) {
        return;
    }
    const auto before = shown();
    m_modifier =
        make(direction == Vertical ? DraggableModifier::Direction::vertical : DraggableModifier::Direction::horizontal);
    emit directionChanged();
    announceFrom(before);
}

void Draggable::press()
{
    m_modifier.press();
}

void Draggable::change(double translationX, double translationY)
{
    const auto before = shown();
    m_modifier.change({translationX, translationY});
    announceFrom(before);
}

void Draggable::release(double translationX, double translationY)
{
    const auto before = shown();
    m_modifier.release({translationX, translationY});
    announceFrom(before);
}

void Draggable::announceFrom(const Shown& before)
{
    // Each value is stored before any is announced: a binding on one reads the others' new values.
    if (offsetX() != before.offsetX) {
        emit offsetXChanged();
    }
    if (offsetY() != before.offsetY) {
        emit offsetYChanged();
    }
    if (dragging() != before.dragging) {
        emit draggingChanged();
    }
}

} // namespace VexloComponents
