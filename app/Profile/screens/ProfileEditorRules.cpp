/*
 * Gathers constants and tables from the unit adapters and the field rules and turns them into
 * types QML can read. It holds no state: each getter builds its answer at the call, and the
 * properties are declared constant, so the sources must not change while the program runs.
 */
#include "ProfileEditorRules.h"

#include "Components/UnitAdapters.h"
#include "Profile/FCMaxView.h"
#include "Profile/FTPField.h"
#include "Profile/ProfileTexts.h"

namespace VexloProfile {

namespace {

template <class Options>
QStringList keys()
{
    QStringList list;
    for (const auto& option : Options::options()) {
        // The length is passed along with the pointer, so the key needs no closing zero byte.
        list.push_back(QString::fromUtf8(option.key.data(), static_cast<qsizetype>(option.key.size())));
    }
    return list;
}

QVariantList variantRanges(const std::array<ZoneRange, 5>& ranges)
{
    QVariantList list;
    for (const auto& range : ranges) {
        // push_back nests each pair as one element, giving five lists of two. The list overload of
        // append would join them into ten loose numbers.
        list.push_back(QVariantList{range.lower, range.upper});
    }
    return list;
}

} // namespace

QStringList ProfileEditorRules::hoursOptions()
{
    return keys<VexloComponents::TrainingHoursAdapter>();
}

QStringList ProfileEditorRules::genderOptions()
{
    return keys<VexloComponents::GenderAdapter>();
}

int ProfileEditorRules::ftpMin()
{
    // The pickers count in whole numbers, so a fraction in a bound would be cut off here.
    return static_cast<int>(FTPField::min);
}

int ProfileEditorRules::ftpMax()
{
    return static_cast<int>(FTPField::max);
}

int ProfileEditorRules::fcMaxMin()
{
    return static_cast<int>(FCMaxView::min);
}

int ProfileEditorRules::fcMaxMax()
{
    return static_cast<int>(FCMaxView::max);
}

QString ProfileEditorRules::wattsSymbol()
{
    return QString::fromStdString(Foundation::Units::watts().symbol());
}

QString ProfileEditorRules::beatsPerMinuteSymbol()
{
    return QString::fromLatin1(ProfileTexts::beatsPerMinuteSymbol);
}

QVariantList ProfileEditorRules::powerZoneRanges()
{
    return variantRanges(FTPField::powerZoneRanges());
}

QVariantList ProfileEditorRules::pulseZoneRanges()
{
    return variantRanges(FTPField::pulseZoneRanges());
}

} // namespace VexloProfile
