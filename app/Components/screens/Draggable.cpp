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
    m_modifier =
        make(direction == Vertical ? DraggableModifier::Direction::vertical : DraggableModifier::Direction::horizontal);
    emit directionChanged();
    emit offsetChanged();
}

void Draggable::press()
{
    m_modifier.press();
}

void Draggable::change(double translationX, double translationY)
{
    m_modifier.change({translationX, translationY});
    emit offsetChanged();
}

void Draggable::release(double translationX, double translationY)
{
    m_modifier.release({translationX, translationY});
    emit offsetChanged();
}

} // namespace VexloComponents
