#pragma once

#include <QString>
#include <QVariantList>

namespace VexloContainer {
class Instructor;
class MediaItem;
} // namespace VexloContainer

namespace VexloComponents {

/// What a class's header (`TopImageAndInfoClass`) shows of a stored class, display-ready: its
/// route line (the encoded polyline), its length with prime marks ("45'00''"), the level's string-table key
/// ("LEVEL.EASY" for a level outside 0 to 3 too), the language's name in English with a capital first letter ("Unknown"
/// when the code names none), the stored instructor's name and the key of its avatar among a
/// screen's pictures (none stored: not known, no key) and the cadence
/// zones as the kit's zone rows take them ([{zone, time, minValue, maxValue}, ...]).
/// Thread contract: read on the class's context queue (the main context on the main thread).
struct ClassHeaderFacts {
    QString polyline;
    QString durationText;
    QString levelKey;
    QString languageName;
    QString instructorName;
    bool instructorKnown = false;
    QString avatarKey;
    QVariantList cadenceZones;

    friend bool operator==(const ClassHeaderFacts&, const ClassHeaderFacts&) = default;

    [[nodiscard]] static ClassHeaderFacts of(const VexloContainer::MediaItem& item);
    /// The key an instructor's avatar is kept under among a screen's pictures ("instructor-<uuid>").
    [[nodiscard]] static QString avatarKeyOf(const VexloContainer::Instructor& instructor);
    /// The name of a language code ("es" reads "Spanish").
    [[nodiscard]] static QString nameOfLanguage(const QString& code);
};

} // namespace VexloComponents
