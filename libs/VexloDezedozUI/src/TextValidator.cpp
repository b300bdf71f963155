/*
 * Lets QML use the text rules by turning its int into a TextValidations value and its QString into
 * UTF-8, then passing both on. An int outside the enum never reaches the rule table and gives an
 * invalid or empty result instead.
 */
#include "TextValidator.h"

#include "VexloDezedozUI/TextValidations.h"

namespace V = VexloDezedozUI;

namespace {

std::optional<V::TextValidations> toRule(int rule)
{
    if (rule < TextValidator::FirstName || rule > TextValidator::Repassword) {
        return std::nullopt;
    }
    // The cast relies on both enums giving the rules the same values.
    return static_cast<V::TextValidations>(rule);
}

} // namespace

TextValidator::TextValidator(QObject* parent) : QObject(parent) {}

QVariantMap TextValidator::validate(const QString& text, int rule) const
{
    const auto validation = toRule(rule);
    if (!validation) {
        // An unknown rule has the same two keys as a real result, so QML can read both without a
        // check.
        return {{QStringLiteral("isValid"), false}, {QStringLiteral("message"), QString()}};
    }
    const auto result = V::textValidationVexlo(text.toStdString(), *validation);
    return {{QStringLiteral("isValid"), result.isValid},
            {QStringLiteral("message"), QString::fromStdString(result.message)}};
}

bool TextValidator::validateString(const QString& text, int rule) const
{
    const auto validation = toRule(rule);
    return validation && V::validateString(*validation, text.toStdString());
}

QVariant TextValidator::getMatchingString(const QString& text, int rule) const
{
    const auto validation = toRule(rule);
    if (!validation) {
        return {};
    }
    const auto match = V::getMatchingString(*validation, text.toStdString());
    // An empty match stays an empty string; only no match gives the invalid QVariant that QML sees
    // as undefined.
    return match ? QVariant(QString::fromStdString(*match)) : QVariant();
}

QString TextValidator::validationMessage(int rule) const
{
    const auto validation = toRule(rule);
    // The size is passed along because a string_view need not end in a null character.
    return validation ? QString::fromUtf8(V::validationMessage(*validation).data(),
                                          static_cast<qsizetype>(V::validationMessage(*validation).size()))
                      : QString();
}
