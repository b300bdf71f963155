/*
 * Converts a user profile between JSON and UserDTO, and between its enums and the texts of the
 * API. Decoding mixes two routes: KeyedReader, which collects failures, and textMember, which
 * reads the JSON directly and falls back quietly. The parsers from text to enum do not fail
 * either: unknown text becomes a default value. encode and dictionaryRepresentation write the same
 * members through the same text helpers, one into a KeyedWriter and the other into a new JSON
 * object.
 */
#include "VexloApiUser/UserDTO.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace VexloApiUser {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;

namespace {

// The position is the CodingKeys value, so the order has to follow that enum. decode and encode
// use their own key constants; this table serves only stringValue and codingKey.
constexpr std::array<std::string_view, 18> kKeyNames{"weightUnit",    "weeklyTrainingLevel",
                                                     "uuid",          "username",
                                                     "firstName",     "surname",
                                                     "gender",        "hrMax",
                                                     "birthDate",     "weight",
                                                     "level",         "avatarUrl",
                                                     "risksAccepted", "ftp",
                                                     "virtualFtp",    "ftpType",
                                                     "ftpDate",       "roles"};

// Indexed by the FtpType value in both directions. Incoming text is compared with these spellings
// exactly, case included, so they must not be tidied.
constexpr std::array<std::string_view, 6> kFtpTypeNames{"VIRTUAL", "FTP_SESSION", "activity_30M",
                                                        "MANUALY", "COOPER",      "TEST10K"};

std::string lowercased(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The text of a member that holds one; none when it is missing, null or of another kind.
std::optional<std::string> textMember(const JsonReader& reader, std::string_view key)
{
    const auto& json = reader.json();
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// A number other than 1, even one outside the enum, gives MALE. Decoding stores Gender::female as
// its enum number, so that number has to be 1 for a profile to survive a round trip.
std::string genderText(std::int64_t gender)
{
    return gender == 1 ? "FEMALE" : "MALE";
}

} // namespace

std::string UserDTO::stringForApi(HoursTraining value)
{
    // Raw value 3 gives "LEVEL3"; getHoursTraining depends on this form.
    return "LEVEL" + std::to_string(static_cast<std::int64_t>(value));
}
std::string UserDTO::stringForApi(MetricWeight value)
{
    return value == MetricWeight::lb ? "POUNDS" : "KILOGRAM";
}
std::string UserDTO::stringForApi(FtpType value)
{
    return std::string(kFtpTypeNames.at(static_cast<std::size_t>(value)));
}
std::string UserDTO::description(MetricWeight value)
{
    return value == MetricWeight::lb ? "lb" : "kg";
}
std::string UserDTO::description(Gender value)
{
    return value == Gender::female ? "FEMALE" : "MALE";
}
std::string UserDTO::description(FtpType value)
{
    return stringForApi(value);
}

UserDTO::HoursTraining UserDTO::getHoursTraining(std::string_view withString)
{
    // Parses by formatting each candidate and comparing, so the two directions cannot drift apart.
    // "LEVEL3" matches at raw 3, while "level3" and "LEVEL7" match no candidate and fall through.
    // A new level needs the bound of 4 raised here and in hoursTrainingFromRawValue.
    for (std::int64_t raw = 0; raw <= 4; ++raw) {
        const auto value = static_cast<HoursTraining>(raw);
        if (stringForApi(value) == withString) {
            return value;
        }
    }
    return HoursTraining::nothing;
}

UserDTO::MetricWeight UserDTO::getWeightUnits(std::string_view withString)
{
    // Only "POUNDS" selects pounds; the display text "lb" and an empty text both give kilograms.
    return withString == stringForApi(MetricWeight::lb) ? MetricWeight::lb : MetricWeight::kg;
}

UserDTO::Gender UserDTO::getGender(std::string_view withString)
{
    // Unlike the other parsers, this one ignores case: "female" matches "FEMALE".
    const auto text = lowercased(withString);
    if (text == lowercased(description(Gender::female))) {
        return Gender::female;
    }
    return Gender::male;
}

UserDTO::FtpType UserDTO::getFTPType(std::string_view withString)
{
    for (std::size_t i = 0; i < kFtpTypeNames.size(); ++i) {
        if (kFtpTypeNames[i] == withString) {
            return static_cast<FtpType>(i);
        }
    }
    return FtpType::VIRTUAL;
}

std::optional<UserDTO::HoursTraining> UserDTO::hoursTrainingFromRawValue(std::int64_t raw) noexcept
{
    // Raw numbers have no fallback, in contrast to the text parsers: 4 is accepted and 5 gives
    // none.
    return raw >= 0 && raw <= 4 ? std::optional(static_cast<HoursTraining>(raw)) : std::nullopt;
}
std::optional<UserDTO::MetricWeight> UserDTO::metricWeightFromRawValue(std::int64_t raw) noexcept
{
    return raw >= 0 && raw <= 1 ? std::optional(static_cast<MetricWeight>(raw)) : std::nullopt;
}
std::optional<UserDTO::Gender> UserDTO::genderFromRawValue(std::int64_t raw) noexcept
{
    return raw >= 0 && raw <= 1 ? std::optional(static_cast<Gender>(raw)) : std::nullopt;
}
std::optional<UserDTO::FtpType> UserDTO::ftpTypeFromRawValue(std::int64_t raw) noexcept
{
    // The bound is the last index of kFtpTypeNames, so stringForApi can name each value accepted
    // here.
    return raw >= 0 && raw <= 5 ? std::optional(static_cast<FtpType>(raw)) : std::nullopt;
}

std::string_view UserDTO::stringValue(CodingKeys key) noexcept
{
    return kKeyNames.at(static_cast<std::size_t>(key));
}

std::optional<UserDTO::CodingKeys> UserDTO::codingKey(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == text) {
            return static_cast<CodingKeys>(i);
        }
    }
    return std::nullopt;
}

std::expected<UserDTO, DecodingError> UserDTO::decode(const JsonReader& reader)
{
    KeyedReader members(reader);
    UserDTO user;
    // Two layers are unwrapped: the first value_or covers a failed read, the second a missing or
    // null member. Roles are read first and tested at once, so a failed read of them ends decoding
    // before anything else is read.
    user.roles = members.value<std::optional<std::vector<std::string>>>(kUserRolesKey)
                     .value_or(std::nullopt)
                     .value_or(std::vector<std::string>{});
    if (!members.ok()) {
        return std::unexpected(*members.error());
    }
    // These three fall back instead of failing.
    user.metricWeight = getWeightUnits(textMember(reader, KUserWeightUnit).value_or(""));
    // When the member is absent or not text, the field keeps its default; text that matches no
    // level becomes HoursTraining::nothing.
    if (const auto level = textMember(reader, KUserWeeklyTrainingLevel)) {
        user.hoursTraining = getHoursTraining(*level);
    }
    if (auto uuid = members.value<Foundation::Uuid>(kUserInternalIdentifierKey)) {
        user.uuid = *uuid;
    }
    members.read(kUserUsernameKey, user.username);
    members.read(kUserFirstNameKey, user.firstName);
    members.read(kUserSurnameKey, user.surname);
    if (const auto gender = textMember(reader, kUserGenderKey)) {
        user.gender = static_cast<std::int64_t>(getGender(*gender));
    }
    // A missing or null number becomes 0, so afterwards it cannot be told from a 0 that was sent.
    user.fcMax = members.value<std::optional<std::int16_t>>(kUserMaxHrKey).value_or(std::nullopt).value_or(0);
    user.birthDate = members.value<std::optional<std::int64_t>>(kUserDateOfBirthKey).value_or(std::nullopt).value_or(0);
    user.weight = members.value<std::optional<std::int32_t>>(kUserWeightKey).value_or(std::nullopt).value_or(0);
    members.read(kUserLevelKey, user.level);
    members.read(kUserImageURLKey, user.avatarURL);
    user.risksAccepted = members.value<std::optional<bool>>(KUserRisksAccepted).value_or(std::nullopt).value_or(false);
    user.ftp = members.value<std::optional<float>>(kUserFtpKey).value_or(std::nullopt).value_or(0.0F);
    user.virtualFtp = members.value<std::optional<float>>(kUserVirtualFtpKey).value_or(std::nullopt).value_or(0.0F);
    if (const auto ftpType = members.value<std::optional<std::string>>(kUserFTPType).value_or(std::nullopt)) {
        user.ftpType = getFTPType(*ftpType);
    }
    user.ftpDate = members.value<std::optional<std::int64_t>>(kUserFTPDate).value_or(std::nullopt).value_or(0);
    // Set for each decoded user, whatever the JSON says; encode does not write the flag.
    user.logged = true;
    return members.finish(std::move(user));
}

// avatarURL, level and roles are not written, so decoding this output does not bring them back.
void UserDTO::encode(VexloHttpFetcher::KeyedWriter& writer) const
{
    writer.write(kUserInternalIdentifierKey, uuid.uuidString());
    writer.write(kUserUsernameKey, username);
    writer.write(kUserSurnameKey, surname);
    writer.write(kUserFirstNameKey, firstName);
    writer.write(kUserGenderKey, genderText(gender));
    writer.write(kUserDateOfBirthKey, birthDate);
    writer.write(kUserFTPDate, ftpDate);
    writer.write(kUserFTPType, stringForApi(ftpType));
    writer.write(kUserWeightKey, weight);
    writer.write(kUserMaxHrKey, fcMax);
    writer.write(kUserVirtualFtpKey, virtualFtp);
    writer.write(kUserFtpKey, ftp);
    writer.write(KUserWeightUnit, stringForApi(metricWeight));
    if (hoursTraining) {
        writer.write(KUserWeeklyTrainingLevel, stringForApi(*hoursTraining));
    }
    writer.write(KUserRisksAccepted, risksAccepted);
}

nlohmann::json UserDTO::dictionaryRepresentation() const
{
    nlohmann::json dictionary = nlohmann::json::object();
    // Unset optional fields are left out rather than written as null. After decode, birthDate and
    // ftpDate hold 0 even when the reply lacked them, so they do appear, as 0.
    if (username)
        dictionary[kUserUsernameKey] = *username;
    if (surname)
        dictionary[kUserSurnameKey] = *surname;
    if (firstName)
        dictionary[kUserFirstNameKey] = *firstName;
    dictionary[kUserGenderKey] = genderText(gender);
    dictionary[kUserInternalIdentifierKey] = uuid.uuidString();
    if (birthDate)
        dictionary[kUserDateOfBirthKey] = *birthDate;
    if (ftpDate)
        dictionary[kUserFTPDate] = *ftpDate;
    dictionary[kUserFTPType] = stringForApi(ftpType);
    dictionary[kUserWeightKey] = weight;
    dictionary[kUserMaxHrKey] = fcMax;
    dictionary[kUserVirtualFtpKey] = virtualFtp;
    dictionary[kUserFtpKey] = ftp;
    dictionary[KUserWeightUnit] = stringForApi(metricWeight);
    if (hoursTraining)
        dictionary[KUserWeeklyTrainingLevel] = stringForApi(*hoursTraining);
    dictionary[KUserRisksAccepted] = risksAccepted;
    return dictionary;
}

} // namespace VexloApiUser
