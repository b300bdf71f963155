/*
 * Fills an editable profile form from the stored user and writes edits back. Loading reshapes some
 * values, such as capitalising names, so saving compares with the form as loaded instead of with
 * the user. Fields that weren't edited are thus left untouched in the record.
 */
#include "Profile/ProfileForm.h"

#include <optional>

#include <unicode/unistr.h>

#include "Domain/UserMapping.h"
#include "Profile/WholeNumber.h"
#include "VexloContainer/User.h"

namespace VexloProfile {
namespace {

/// Each word with its first letter upper case and the others lower case.
std::string capitalized(const std::optional<std::string>& text)
{
    if (!text) {
        return "";
    }
    // ICU works on Unicode characters rather than UTF-8 bytes, so accented letters change case
    // too; the null argument selects its default word breaking.
    auto unicode = icu::UnicodeString::fromUTF8(*text);
    unicode.toTitle(nullptr);
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace

ProfileForm ProfileForm::of(const VexloContainer::User& user)
{
    ProfileForm form;
    form.firstname = capitalized(user.firstName());
    form.surname = capitalized(user.surname());
    form.username = user.username().value_or("");
    form.birthday = VexloDomain::UserMapping::dateOfBirth(user);
    form.gender = user.gender();
    form.UPF = Foundation::Measurement{static_cast<double>(user.ftp()), Foundation::Units::watts()};
    // The beats a minute go in as they are, with the unit only as a label, and saving takes the
    // number back unconverted.
    form.fcMax = Foundation::Measurement{static_cast<double>(static_cast<float>(user.fcMax())),
                                         Foundation::Units::framesPerSecond()};
    form.weight =
        Foundation::Measurement{static_cast<double>(static_cast<float>(user.weight())), Foundation::Units::grams()};
    // Nonzero means pounds and zero kilograms; saving applies the same mapping in reverse.
    form.unitMass = user.metricWeight() != 0 ? Foundation::Units::poundsMass() : Foundation::Units::kilograms();
    form.hoursTraining = user.hoursTraining();
    return form;
}

void ProfileForm::writeChanged(VexloContainer::User& user, const ProfileForm& loaded) const
{
    // A stored "ANNA" loads as "Anna"; unless it is edited, both forms hold "Anna" and the stored
    // spelling stays.
    if (firstname != loaded.firstname) {
        user.setFirstName(firstname);
    }
    if (surname != loaded.surname) {
        user.setSurname(surname);
    }
    if (username != loaded.username) {
        user.setUsername(username);
    }
    if (birthday != loaded.birthday) {
        VexloDomain::UserMapping::setDateOfBirth(user, birthday);
    }
    if (gender != loaded.gender) {
        user.setGender(static_cast<std::int16_t>(gender));
    }
    if (UPF != loaded.UPF) {
        user.setFtp(static_cast<float>(UPF.converted(Foundation::Units::watts()).value));
    }
    if (fcMax != loaded.fcMax) {
        user.setFcMax(static_cast<std::int16_t>(wholeNumber(fcMax.value)));
    }
    if (weight != loaded.weight) {
        // The edited weight may be in another unit: 70.5 kg is stored as 70,500 g.
        user.setWeight(static_cast<std::int32_t>(wholeNumber(weight.converted(Foundation::Units::grams()).value)));
    }
    if (unitMass != loaded.unitMass) {
        user.setMetricWeight(unitMass == Foundation::Units::kilograms() ? 0 : 1);
    }
    if (hoursTraining != loaded.hoursTraining) {
        user.setHoursTraining(static_cast<std::int16_t>(hoursTraining));
    }
}

} // namespace VexloProfile
