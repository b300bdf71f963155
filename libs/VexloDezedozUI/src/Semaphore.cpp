/*
 * Gives QML the box and text colours of a state by casting the int to SemaphoreState::Kind, which
 * holds only while both enums give the states the same values.
 */
#include "Semaphore.h"

#include "QtConversions.h"
#include "VexloDezedozUI/SemaphoreState.h"

namespace V = VexloDezedozUI;

Semaphore::Semaphore(QObject* parent) : QObject(parent) {}

QColor Semaphore::color(int kind) const
{
    // The range check must come before the cast, so that only a listed kind is converted.
    if (kind < Success || kind > Terciary) {
        return QColor(0, 0, 0, 0);
    }
    return V::detail::toQColor(V::SemaphoreState{static_cast<V::SemaphoreState::Kind>(kind), {}}.color());
}

QColor Semaphore::textColor(int kind) const
{
    if (kind < Success || kind > Terciary) {
        return QColor(0, 0, 0, 0);
    }
    return V::detail::toQColor(V::SemaphoreState{static_cast<V::SemaphoreState::Kind>(kind), {}}.textColor());
}
