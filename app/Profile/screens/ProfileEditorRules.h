#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace VexloProfile {

/// What the profile editors' views read of their rules: the option keys of the training bands and
/// the genders, the pickers' ranges (both ends offered) and units, and the zone tables of the FTP
/// and maximum heart-rate popups. Thread contract: GUI thread.
class ProfileEditorRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList hoursOptions READ hoursOptions CONSTANT)
    Q_PROPERTY(QStringList genderOptions READ genderOptions CONSTANT)
    Q_PROPERTY(int ftpMin READ ftpMin CONSTANT)
    Q_PROPERTY(int ftpMax READ ftpMax CONSTANT)
    Q_PROPERTY(int fcMaxMin READ fcMaxMin CONSTANT)
    Q_PROPERTY(int fcMaxMax READ fcMaxMax CONSTANT)
    Q_PROPERTY(QString wattsSymbol READ wattsSymbol CONSTANT)
    Q_PROPERTY(QString beatsPerMinuteSymbol READ beatsPerMinuteSymbol CONSTANT)
    /// [[lower, upper], ...], half-open, z1 to z5.
    Q_PROPERTY(QVariantList powerZoneRanges READ powerZoneRanges CONSTANT)
    Q_PROPERTY(QVariantList pulseZoneRanges READ pulseZoneRanges CONSTANT)

public:
    explicit ProfileEditorRules(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QStringList hoursOptions();
    [[nodiscard]] static QStringList genderOptions();
    [[nodiscard]] static int ftpMin();
    [[nodiscard]] static int ftpMax();
    [[nodiscard]] static int fcMaxMin();
    [[nodiscard]] static int fcMaxMax();
    [[nodiscard]] static QString wattsSymbol();
    [[nodiscard]] static QString beatsPerMinuteSymbol();
    [[nodiscard]] static QVariantList powerZoneRanges();
    [[nodiscard]] static QVariantList pulseZoneRanges();
};

} // namespace VexloProfile
