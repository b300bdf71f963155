/*
 * Flattens a stored class into display-ready values, so that a view needs no access to the stored
 * object. The result is a snapshot: later changes to the class do not reach it until the facts are
 * read again. The avatar key and the language name come from two helpers that can also be called
 * on their own.
 */
#include "ClassHeaderFacts.h"

#include <QLocale>
#include <QVariantMap>

#include "Components/CadenceZones.h"
#include "Domain/MediaItemPresentation.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloDezedozUI/Durations.h"

namespace VexloComponents {

ClassHeaderFacts ClassHeaderFacts::of(const VexloContainer::MediaItem& item)
{
    using VexloContainer::MediaItem;
    ClassHeaderFacts facts;
    facts.polyline = QString::fromStdString(item.polyLineGrpah());
    // The division turns milliseconds into seconds: 2700000 becomes 2700, which reads as 45
    // minutes.
    facts.durationText =
        QString::fromStdString(VexloDezedozUI::timeStringMinutesAndSecondsComillas(item.duration() / 1000));
    facts.levelKey = QString::fromStdString(
        MediaItem::description(MediaItem::levelFromRawValue(item.level()).value_or(MediaItem::Level::easy)));
    facts.languageName = nameOfLanguage(QString::fromStdString(item.language()));
    // The three instructor fields are set together or all keep their defaults, so a name or key
    // never appears with instructorKnown false.
    if (const auto instructor = VexloDomain::MediaItemPresentation::fetchInstructor(item)) {
        facts.instructorName = QString::fromStdString(instructor->name());
        facts.instructorKnown = true;
        facts.avatarKey = avatarKeyOf(*instructor);
    }
    for (const auto& zone : CadenceZones::zonesOf(item.blocks())) {
        facts.cadenceZones.append(QVariantMap{{QStringLiteral("zone"), qint64(zone.zone)},
                                              {QStringLiteral("time"), qint64(zone.time)},
                                              {QStringLiteral("minValue"), qint64(zone.minValue)},
                                              {QStringLiteral("maxValue"), qint64(zone.maxValue)}});
    }
    return facts;
}

QString ClassHeaderFacts::avatarKeyOf(const VexloContainer::Instructor& instructor)
{
    // Pictures must be stored under a key formed the same way, lower case included, or the avatar
    // is not found.
    return QStringLiteral("instructor-") + QString::fromStdString(instructor.uuid().lowercasedString());
}

QString ClassHeaderFacts::nameOfLanguage(const QString& code)
{
    const auto trimmed = code.trimmed();
    const QLocale locale(trimmed);
    // QLocale falls back to the C locale for a code it does not recognise, so C here means that no
    // language matched.
    if (trimmed.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return QStringLiteral("Unknown");
    }
    // Lowering the whole name first leaves one capital at most: "Swiss German" would read "Swiss
    // german".
    auto name = QLocale::languageToString(locale.language()).toLower();
    if (!name.isEmpty()) {
        name[0] = name[0].toUpper();
    }
    return name;
}

} // namespace VexloComponents
