#pragma once

#include <array>
#include <string_view>

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace VexloShell {

/// The program's keyboard shortcuts, declared in one place: each case's key and modifiers. The
/// workout's buttons carry them (QML `Shortcut { sequence: VXShortcuts.gearUP }`), so a key acts
/// as a click on its button while that button is shown. Plain keys, no modifier keys.
/// Thread contract: constant data, any thread; the QML singleton on the GUI thread.
class VXShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString gearUP READ gearUP CONSTANT)
    Q_PROPERTY(QString gearDown READ gearDown CONSTANT)
    Q_PROPERTY(QString menuInGame READ menuInGame CONSTANT)
    Q_PROPERTY(QString playOrPause READ playOrPause CONSTANT)
    Q_PROPERTY(QString endSession READ endSession CONSTANT)

public:
    enum class Keyboard { gearUP, gearDown, menuInGame, playOrPause, endSession };
    static constexpr std::array<Keyboard, 5> allCases{Keyboard::gearUP, Keyboard::gearDown, Keyboard::menuInGame,
                                                      Keyboard::playOrPause, Keyboard::endSession};

    using QObject::QObject;

    /// The key that triggers the case: "m", "n", "<", or the named keys Space and Escape.
    static QKeySequence keyEquivalent(Keyboard shortcut);
    /// The modifier keys of the case: none for every case.
    static Qt::KeyboardModifiers modifiers(Keyboard shortcut);

    [[nodiscard]] QString gearUP() const { return text(Keyboard::gearUP); }
    [[nodiscard]] QString gearDown() const { return text(Keyboard::gearDown); }
    [[nodiscard]] QString menuInGame() const { return text(Keyboard::menuInGame); }
    [[nodiscard]] QString playOrPause() const { return text(Keyboard::playOrPause); }
    [[nodiscard]] QString endSession() const { return text(Keyboard::endSession); }

private:
    static QString text(Keyboard shortcut) { return keyEquivalent(shortcut).toString(QKeySequence::PortableText); }
};

} // namespace VexloShell
