#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The semaphore states' colours for QML: `Semaphore.color(Semaphore.Warning)`.
/// A tooltip model is any object with `text`, `textColor` and `color`.
/// Thread contract: GUI thread (created by the QML engine).
class Semaphore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Kind { Success, Scanning, Warning, Error, Secondary, Primary, Terciary };
    Q_ENUM(Kind)

    explicit Semaphore(QObject* parent = nullptr);

    /// The box colour of a state; transparent for an unknown state.
    Q_INVOKABLE [[nodiscard]] QColor color(int kind) const;
    /// The text colour of a state; transparent for an unknown state.
    Q_INVOKABLE [[nodiscard]] QColor textColor(int kind) const;
};
