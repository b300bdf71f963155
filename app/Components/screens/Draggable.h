#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Components/DraggableModifier.h"

namespace VexloComponents {

/// The drag modifier for QML: the view forwards the pointer's press, moves and release (as the
/// whole translation since the press) and binds its offset to `offsetX` and `offsetY`;
/// `actionTriggered` comes on the main queue 0.3 s after a throw. Thread contract: GUI thread.
class Draggable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Direction direction READ direction WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(double offsetX READ offsetX NOTIFY offsetXChanged)
    Q_PROPERTY(double offsetY READ offsetY NOTIFY offsetYChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(double minimumDistance READ minimumDistance CONSTANT)

public:
    enum Direction { Vertical, Horizontal };
    Q_ENUM(Direction)

    explicit Draggable(QObject* parent = nullptr);

    [[nodiscard]] Direction direction() const;
    void setDirection(Direction direction);
    [[nodiscard]] double offsetX() const { return m_modifier.offset().width; }
    [[nodiscard]] double offsetY() const { return m_modifier.offset().height; }
    [[nodiscard]] bool dragging() const { return m_modifier.isDragging(); }
    [[nodiscard]] static double minimumDistance() { return DraggableModifier::minimumDistance; }

    Q_INVOKABLE void press();
    Q_INVOKABLE void change(double translationX, double translationY);
    Q_INVOKABLE void release(double translationX, double translationY);

signals:
    void directionChanged();
    void offsetXChanged();
    void offsetYChanged();
    void draggingChanged();
    void actionTriggered();

private:
    [[nodiscard]] DraggableModifier make(DraggableModifier::Direction direction);
    /// What the view reads of the drag.
    struct Shown {
        double offsetX = 0;
        double offsetY = 0;
        bool dragging = false;
    };
    [[nodiscard]] Shown shown() const { return {offsetX(), offsetY(), dragging()}; }
    /// Announces each of the drag's properties that changed since `before`.
    void announceFrom(const Shown& before);

    DraggableModifier m_modifier;
};

} // namespace VexloComponents
