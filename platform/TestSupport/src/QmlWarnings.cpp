/*
 * Turns Qt log output and QML engine warnings into a pass or fail verdict for a test run. A rule
 * list held in the program is parsed once and sorts each message line into a kind; messages of a
 * failing kind are collected in one process-wide state while a watch is alive. They arrive by two
 * paths, the installed Qt message handler and an engine's warnings signal, and both end in
 * record(). A watch has to exist before the messages it should catch, and its exit status is asked
 * for while it is still alive.
 */
#include "TestSupport/QmlWarnings.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QtGlobal>

#include "QmlWarningsList.h"

namespace TestSupport {
namespace {

constexpr std::array names{
    std::pair{QmlWarning::typeError, "typeError"},
    std::pair{QmlWarning::referenceError, "referenceError"},
    std::pair{QmlWarning::cannotReadProperty, "cannotReadProperty"},
    std::pair{QmlWarning::unableToAssign, "unableToAssign"},
    std::pair{QmlWarning::bindingLoop, "bindingLoop"},
    std::pair{QmlWarning::moduleNotLoaded, "moduleNotLoaded"},
    std::pair{QmlWarning::missingFile, "missingFile"},
    std::pair{QmlWarning::unmatchedHandler, "unmatchedHandler"},
};

// `fails` keeps the order of the list, because the first text found in a line decides its kind.
// `allowed` holds whole lines, not fragments.
struct Rules {
    std::vector<std::pair<QmlWarning, QString>> fails;
    QStringList allowed;
};

QmlWarning kindNamed(QStringView name)
{
    for (const auto& [kind, text] : names) {
        if (name == QLatin1String(text)) {
            return kind;
        }
    }
    return QmlWarning::none;
}

// "fail typeError TypeError:" gives the kind typeError and the text "TypeError:", since everything
// after the first space belongs to the text, further spaces included. Lines are not trimmed, so an
// indented rule stops the program.
Rules parse(const QString& list)
{
    Rules rules;
    for (const auto& line : list.split(u'\n')) {
        if (line.startsWith(u"fail ")) {
            const auto rest = line.mid(5);
            const auto space = rest.indexOf(u' ');
            // A rule without a text has no space here (-1) and counts as unknown, as does a
            // misspelt kind.
            const auto kind = space > 0 ? kindNamed(QStringView(rest).left(space)) : QmlWarning::none;
            if (kind == QmlWarning::none) {
                qFatal("qml-warnings.txt: no known kind in \"%s\"", qPrintable(line));
            }
            rules.fails.emplace_back(kind, rest.mid(space + 1));
        } else if (line.startsWith(u"allow ")) {
            rules.allowed.append(line.mid(6));
        } else if (!line.isEmpty() && !line.startsWith(u'#')) {
            qFatal("qml-warnings.txt: a line that is neither a rule nor a comment: \"%s\"", qPrintable(line));
        }
    }
    return rules;
}

const Rules& rules()
{
    // Initialising a local static is thread-safe and happens once; later readers need no lock
    // because the rules never change.
    static const Rules parsed = parse(QString::fromUtf8(detail::qmlWarningsList));
    return parsed;
}

QmlWarning classifyLine(QStringView line)
{
    const auto& all = rules();
    // Exact lines are let through first, so an allowed line passes even when it contains a failing
    // text.
    if (all.allowed.contains(line)) {
        return QmlWarning::none;
    }
    for (const auto& [kind, text] : all.fails) {
        if (line.contains(text)) {
            return kind;
        }
    }
    return QmlWarning::none;
}

/// The process's one message handler is global, so what it collects is too.
struct Collected {
    // Guards the three fields below, which the handler may touch from another thread.
    std::mutex mutex;
    bool active = false;
    QtMessageHandler previous = nullptr;
    QStringList failures;
};

Collected& collected()
{
    static Collected state;
    return state;
}

// Messages that arrive when no watch is active are dropped, and a text that comes by both paths,
// or repeats, is kept once.
void record(const QString& message)
{
    if (classifyQmlMessage(message) == QmlWarning::none) {
        return;
    }
    auto& state = collected();
    const std::scoped_lock lock(state.mutex);
    if (state.active && !state.failures.contains(message)) {
        state.failures.append(message);
    }
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        // The lock covers only the copy: record() takes the same non-recursive mutex, so holding
        // it further down would deadlock.
        auto& state = collected();
        const std::scoped_lock lock(state.mutex);
        previous = state.previous;
    }
    if (previous != nullptr) {
        previous(type, context, message);
    }
    record(message);
}

} // namespace

// The first line with a failing kind decides for the whole message: a moduleNotLoaded line
// followed by a TypeError line is moduleNotLoaded.
QmlWarning classifyQmlMessage(QStringView message)
{
    for (const auto line : message.split(u'\n')) {
        if (const auto kind = classifyLine(line); kind != QmlWarning::none) {
            return kind;
        }
    }
    return QmlWarning::none;
}

QString nameOf(QmlWarning warning)
{
    for (const auto& [kind, text] : names) {
        if (kind == warning) {
            return QString::fromLatin1(text);
        }
    }
    return QStringLiteral("none");
}

QmlWarningWatch::QmlWarningWatch()
{
    (void)rules(); // a malformed list stops the program here, not inside a message handler
    auto& state = collected();
    const std::scoped_lock lock(state.mutex);
    if (state.active) {
        qFatal("one QmlWarningWatch at a time");
    }
    state.active = true;
    state.failures.clear();
    // Under the lock: a message from another thread waits until the handler before is known.
    state.previous = qInstallMessageHandler(handle);
}

QmlWarningWatch::~QmlWarningWatch()
{
    auto& state = collected();
    const std::scoped_lock lock(state.mutex);
    // `previous` stays: a message already on its way still reaches it.
    qInstallMessageHandler(state.previous);
    // From here record() ignores messages, including those of engines that outlive the watch.
    state.active = false;
}

void QmlWarningWatch::watch(QQmlEngine& engine)
{
    // The lambda captures nothing and the connection ends with the engine, so engine and watch may
    // be destroyed in either order.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& warnings) {
        for (const auto& warning : warnings) {
            record(warning.toString());
        }
    });
}

QStringList QmlWarningWatch::failures() const
{
    auto& state = collected();
    const std::scoped_lock lock(state.mutex);
    return state.failures;
}

void QmlWarningWatch::clear()
{
    auto& state = collected();
    const std::scoped_lock lock(state.mutex);
    state.failures.clear();
}

// Failures turn status 0 into 1, while a status that already reports a problem, such as 3, is
// returned unchanged.
int QmlWarningWatch::exitStatus(int status) const
{
    const auto seen = failures();
    if (seen.isEmpty()) {
        return status;
    }
    std::fprintf(stderr, "%lld QML warning(s) fail this run (platform/TestSupport/qml-warnings.txt):\n",
                 static_cast<long long>(seen.size()));
    for (const auto& failure : seen) {
        // Only the texts are stored, so the kind is worked out again for the report.
        std::fprintf(stderr, "  [%s] %s\n", qPrintable(nameOf(classifyQmlMessage(failure))), qPrintable(failure));
    }
    return status != 0 ? status : 1;
}

} // namespace TestSupport
