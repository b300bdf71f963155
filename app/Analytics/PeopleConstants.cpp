/*
 * Maps people-property constants to their wire names and back, and builds a rider's property list
 * from the stored record. Both directions read one table indexed by the enum's numeric value, and
 * the list takes its names from the same table.
 */
#include "Analytics/PeopleConstants.h"

#include <array>

#include "Analytics/UuidText.h"
#include "Domain/DateTexts.h"
#include "Domain/UserMapping.h"
#include "VexloApiUser/UserDTO.h"
#include "VexloContainer/User.h"

namespace VexloAnalytics {

namespace {

// The order must match the enum in the header, because the position is the only link between them.
// `KS_USERPROP_AGE` is the eighth enumerator, value 7, and `rawValues[7]` is "AGE". Inserting a
// constant in one place only would shift the names after it.
constexpr std::array<std::string_view, 11> rawValues{
    "$email", "$name",          "USER_ID", "USER_FTP_DATE", "USER_FTP_IS_VIRTUAL", "GENDER", "WEIGHT",
    "AGE",    "TRAINING_HOURS", "FTP",     "HRMAX",
};

std::string name(PeopleConstants constant)
{
    return std::string(rawValue(constant));
}

} // namespace

std::string_view rawValue(PeopleConstants constant) noexcept
{
    // `at` throws for a value outside the table, and inside a `noexcept` function that ends the
    // program. A new enumerator therefore needs its table entry at the same time.
    return rawValues.at(static_cast<std::size_t>(constant));
}

std::optional<PeopleConstants> peopleConstant(std::string_view text) noexcept
{
    // The match is exact, including letter case and the dollar sign: "$email" is found, while
    // "email" and "$Email" give `nullopt`.
    for (std::size_t index = 0; index < rawValues.size(); ++index) {
        if (rawValues[index] == text) {
            return static_cast<PeopleConstants>(index);
        }
    }
    return std::nullopt;
}

// Eight entries are always present. The e-mail, gender and training band are added only when the
// record yields a value, so the result has 8 to 11 pairs and callers must look entries up by name,
// not by position.
std::vector<std::pair<std::string, AnalyticsValue>>
peopleProperties(const VexloContainer::User& user, Foundation::Date now, const Foundation::Calendar& calendar)
{
    using VexloApiUser::UserDTO;
    std::vector<std::pair<std::string, AnalyticsValue>> properties;
    if (auto username = user.username()) {
        properties.emplace_back(name(PeopleConstants::KS_EMAIL), std::move(*username));
    }
    properties.emplace_back(name(PeopleConstants::KS_NAME),
                            user.firstName().value_or("") + user.surname().value_or(""));
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_USERID), lowercasedText(user.uuid()));
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_FTP_DATE),
                            VexloDomain::DateTexts::formatDayMonthYear(user.ftpDate() / 1000));
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_FTP_IS_VIRTUAL),
                            UserDTO::stringForApi(UserDTO::getFTPType(user.ftpType())));
    // A stored number that maps to no gender adds no entry at all, so no placeholder value is
    // sent.
    if (const auto gender = UserDTO::genderFromRawValue(user.gender())) {
        properties.emplace_back(name(PeopleConstants::KS_USERPROP_GENDER), UserDTO::description(*gender));
    }
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_WEIGHT), user.weight() / 1000);
    // A birth date of 0 means none is stored.
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_AGE),
                            user.birthDate() == 0 ? 0 : VexloDomain::UserMapping::age(user, now, calendar));
    if (const auto band = UserDTO::hoursTrainingFromRawValue(user.hoursTraining())) {
        properties.emplace_back(name(PeopleConstants::KS_USERPROP_TRAINING_HOURS), UserDTO::stringForApi(*band));
    }
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_FTP), user.ftp());
    properties.emplace_back(name(PeopleConstants::KS_USERPROP_HRMAX), user.fcMax());
    return properties;
}

} // namespace VexloAnalytics
