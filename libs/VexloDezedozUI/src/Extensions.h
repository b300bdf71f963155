#pragma once

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The small extensions for QML: device idiom, clock-style durations, capitalisation, image names,
/// date texts and timestamps.
/// Thread contract: GUI thread (created by the QML engine).
class Extensions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int idiom READ idiom CONSTANT)

public:
    enum UserInterfaceIdiom { Tv, Phone, Watch, Mac, CarPlay, Pad };
    Q_ENUM(UserInterfaceIdiom)
    /// One button of a standard alert.
    enum AlertButton { PrimaryButton, SecondaryButton, DefaultButton };
    Q_ENUM(AlertButton)

    explicit Extensions(QObject* parent = nullptr);

    /// Always `Mac`: only the desktop idiom is built.
    [[nodiscard]] int idiom() const { return Mac; }

    Q_INVOKABLE [[nodiscard]] QString timeString(qint64 seconds) const;
    Q_INVOKABLE [[nodiscard]] QString timeStringMinutesAndSeconds(qint64 seconds) const;
    Q_INVOKABLE [[nodiscard]] QString timeStringMinutesAndSecondsComillas(qint64 seconds) const;
    Q_INVOKABLE [[nodiscard]] QString timeStringMinutes(qint64 seconds) const;
    Q_INVOKABLE [[nodiscard]] QString wordCapitalized(const QString& text) const;
    Q_INVOKABLE [[nodiscard]] QString firstCapitalized(const QString& text) const;
    Q_INVOKABLE [[nodiscard]] QString localizedImageName(const QString& name) const;
    Q_INVOKABLE [[nodiscard]] QString stringDateMediumStyle(const QDateTime& date) const;
    Q_INVOKABLE [[nodiscard]] QString stringDate(const QDateTime& date) const;
    Q_INVOKABLE [[nodiscard]] qint64 millisecondsSince1970(const QDateTime& date) const;
    Q_INVOKABLE [[nodiscard]] QDateTime dateFromMilliseconds(qint64 milliseconds) const;
    /// The height of `text` set in `font` within `width` points (wrapping), rounded up.
    Q_INVOKABLE [[nodiscard]] double textHeight(const QString& text, double width, const QFont& font) const;
    /// The width of `text` set in `font` on unbounded lines, rounded up.
    Q_INVOKABLE [[nodiscard]] double textWidth(const QString& text, const QFont& font) const;
    /// The buttons an alert shows (AlertButton values): primary and secondary when it has both,
    /// else the primary or, without one, the default (a secondary button alone is not shown).
    Q_INVOKABLE [[nodiscard]] QList<int> alertButtons(bool hasPrimary, bool hasSecondary) const;
    /// Milliseconds on the monotonic clock, for start times shared between views.
    Q_INVOKABLE [[nodiscard]] qint64 monotonicNow() const;
    /// Milliseconds from now until a monotonic deadline; 0 for one that has passed.
    Q_INVOKABLE [[nodiscard]] qint64 millisecondsUntil(qint64 monotonicDeadline) const;
};
