#include "ScriptedSignIn.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include "FindVisibleItem.h"

namespace VexloShell {

namespace {

/// How long one step may wait for its control.
constexpr qint64 stepLimit = 30'000;

} // namespace

ScriptedSignIn::ScriptedSignIn(QQuickWindow& window, QString username, QString password, QObject* parent)
    : QObject(parent), m_window(&window), m_username(std::move(username)), m_password(std::move(password))
{
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, &ScriptedSignIn::advance);
}

std::unique_ptr<ScriptedSignIn> ScriptedSignIn::fromEnvironment(QQuickWindow& window)
{
    const QString path = qEnvironmentVariable("VEXLO_SIGN_IN");
    if (path.isEmpty()) {
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "sign-in walk: cannot read %s\n", qPrintable(path));
        return nullptr;
    }
    const auto lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines.at(0).isEmpty() || lines.at(1).isEmpty()) {
        std::fprintf(stderr, "sign-in walk: %s holds no user name and password\n", qPrintable(path));
        return nullptr;
    }
    return std::make_unique<ScriptedSignIn>(window, lines.at(0), lines.at(1));
}

void ScriptedSignIn::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_stepTime.start();
    m_poll.start();
}

QQuickItem* ScriptedSignIn::find(const QString& objectName) const
{
    return m_window ? findVisibleItem(m_window->contentItem(), objectName) : nullptr;
}

bool ScriptedSignIn::settled(QQuickItem& item)
{
    // A control is pressed once it stays put between two polls (its panel has stopped moving).
    const QPointF position = item.mapToScene(QPointF(0, 0));
    const bool still = m_lastItem == &item && m_lastPosition == position;
    m_lastItem = &item;
    m_lastPosition = position;
    return still;
}

void ScriptedSignIn::click(QQuickItem& item)
{
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    const QPointF global = m_window->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &release);
}

void ScriptedSignIn::type(QQuickItem& input, const QString& text)
{
    input.forceActiveFocus(Qt::MouseFocusReason);
    for (const QChar character : text) {
        // Printable ASCII keys carry their upper-case code; the text is what the field inserts.
        const int key = character.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(m_window, &release);
    }
}

void ScriptedSignIn::advance()
{
    if (!m_window) {
        m_poll.stop();
        return;
    }
    const Step before = m_step;
    switch (m_step) {
    case Step::openForm:
        if (auto* button = find(QStringLiteral("login_title_text")); button != nullptr && settled(*button)) {
            click(*button);
            m_step = Step::typeCredentials;
        }
        break;
    case Step::typeCredentials: {
        auto* username = find(QStringLiteral("usernameTextField"));
        auto* password = find(QStringLiteral("passwordTextField"));
        auto* usernameInput = username ? username->property("input").value<QQuickItem*>() : nullptr;
        auto* passwordInput = password ? password->property("input").value<QQuickItem*>() : nullptr;
        if (usernameInput != nullptr && passwordInput != nullptr && settled(*passwordInput)) {
            type(*usernameInput, m_username);
            type(*passwordInput, m_password);
            if (username->property("value").toString() != m_username) {
                std::fprintf(stderr, "sign-in walk: the user name field did not take the keys\n");
            }
            m_step = Step::signIn;
        }
        break;
    }
    case Step::signIn:
        if (auto* button = find(QStringLiteral("doLoginButton"));
            button != nullptr && button->isEnabled() && settled(*button)) {
            click(*button);
            m_step = Step::done;
            std::printf("sign-in walk: signed in as %s\n", qPrintable(m_username));
            std::fflush(stdout);
        }
        break;
    case Step::done:
        break;
    }
    if (m_step == Step::done) {
        m_poll.stop();
    } else if (m_step != before) {
        m_stepTime.restart();
    } else if (m_stepTime.elapsed() > stepLimit) {
        std::fprintf(stderr, "sign-in walk: step %d could not be taken\n", static_cast<int>(m_step));
        m_poll.stop();
    }
}

} // namespace VexloShell
