#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QQmlEngine;

namespace TestSupport {

/// What a line of a message printed while QML runs says. Every kind but `none` fails the program
/// or test that loaded the QML: a QML error is a fault of the screen, never noise. The texts each
/// kind is known by, and Qt's own harmless lines that contain one of them, are listed once, in
/// `platform/TestSupport/qml-warnings.txt`, which the walks read too.
enum class QmlWarning {
    none,
    typeError,
    referenceError,
    cannotReadProperty,
    unableToAssign,
    bindingLoop,
    moduleNotLoaded,
    missingFile,
    /// A `Connections` handler no signal of its target matches: it never runs.
    unmatchedHandler,
};

/// The kind of `message` (as Qt hands it to a message handler, without its category): the first
/// of its lines that is a warning decides; `none` for ordinary lines and listed harmless ones.
[[nodiscard]] QmlWarning classifyQmlMessage(QStringView message);

/// The kind's name as the list writes it ("typeError").
[[nodiscard]] QString nameOf(QmlWarning warning);

/// Collects the failing messages of a program that loads QML. While it lives it is the process's
/// message handler (each message still goes on to the handler before it, so nothing printed
/// changes); `watch` adds an engine's own reports, for a harness whose messages another handler
/// takes while it runs (Qt Quick Test's, which keeps them from the handler before it).
/// One at a time per process. Thread contract: made, read and ended on one thread; messages may
/// arrive from any thread.
class QmlWarningWatch {
public:
    QmlWarningWatch();
    ~QmlWarningWatch();
    QmlWarningWatch(const QmlWarningWatch&) = delete;
    QmlWarningWatch& operator=(const QmlWarningWatch&) = delete;

    /// Also what `engine` reports (its warnings signal), from now until it goes.
    void watch(QQmlEngine& engine);

    /// The failing messages so far, each text once, in the order they came.
    [[nodiscard]] QStringList failures() const;
    /// Forgets the messages so far (a new test case starts).
    void clear();

    /// What the program returns: `status` when no failing message came; otherwise each one is
    /// printed to standard error and the status is 1 (or `status` when that already says failed).
    [[nodiscard]] int exitStatus(int status) const;
};

} // namespace TestSupport
