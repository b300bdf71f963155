#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The text validation rules for QML: `TextValidator.validate(text, TextValidator.Email)` gives
/// { isValid, message } with the rule's message key.
/// Thread contract: GUI thread (created by the QML engine).
class TextValidator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Rule {
        FirstName,
        Surname,
        Numeric3Digits,
        Alphabetic,
        AlphaNumeric,
        DispalyName,
        Email,
        PasswordVexlo,
        Repassword
    };
    Q_ENUM(Rule)

    explicit TextValidator(QObject* parent = nullptr);

    Q_INVOKABLE [[nodiscard]] QVariantMap validate(const QString& text, int rule) const;
    Q_INVOKABLE [[nodiscard]] bool validateString(const QString& text, int rule) const;
    /// The first match of the rule's pattern, or undefined.
    Q_INVOKABLE [[nodiscard]] QVariant getMatchingString(const QString& text, int rule) const;
    Q_INVOKABLE [[nodiscard]] QString validationMessage(int rule) const;
};
