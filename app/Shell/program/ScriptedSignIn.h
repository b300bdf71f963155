#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickItem;
class QQuickWindow;

namespace VexloShell {

/// For scripted walks: signs in through the sign-in screens as a person does (a click on the
/// log-in button, the user name and the password typed key by key, a click on the sign-in
/// button). The program makes one when VEXLO_SIGN_IN names a file whose first line is the user
/// name and second the password (a file, so the password shows in no process listing), and
/// starts it when the sign-in screens have been recorded. A step that cannot be taken within
/// 30 s is reported on standard error and the walk stops.
/// Thread contract: main thread only.
class ScriptedSignIn : public QObject {
    Q_OBJECT

public:
    ScriptedSignIn(QQuickWindow& window, QString username, QString password, QObject* parent = nullptr);

    /// Reads the file VEXLO_SIGN_IN names; none without the variable or a readable file of two lines.
    static std::unique_ptr<ScriptedSignIn> fromEnvironment(QQuickWindow& window);

    /// Takes the steps, one each time the screen allows it; a second call does nothing.
    void start();

private:
    enum class Step { openForm, typeCredentials, signIn, done };

    void advance();
    [[nodiscard]] QQuickItem* find(const QString& objectName) const;
    /// True when the item is where it was at the previous poll.
    [[nodiscard]] bool settled(QQuickItem& item);
    void click(QQuickItem& item);
    void type(QQuickItem& input, const QString& text);

    QPointer<QQuickWindow> m_window;
    QString m_username;
    QString m_password;
    Step m_step = Step::openForm;
    bool m_started = false;
    QPointer<QQuickItem> m_lastItem;
    QPointF m_lastPosition;
    QTimer m_poll;
    QElapsedTimer m_stepTime;
};

} // namespace VexloShell
