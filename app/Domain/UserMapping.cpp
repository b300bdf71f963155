/*
 * Converts the rider between the stored record and the API record, and derives age, weight and
 * completeness from the stored one. Outbound data goes through `toUserDTO`, which `update` reuses;
 * inbound data goes through the `updateFromDTO` overloads. Checks that can fail come before the
 * result is built or the store is written, so a refusal leaves nothing half done. Nothing here
 * saves a context: the setters change the record in memory and the caller saves it.
 */
#include "Domain/UserMapping.h"

#include <tuple>

#include "Domain/RecordConversion.h"
#include "VexloContainer/LoginData.h"
#include "VexloContainer/User.h"

namespace VexloDomain::UserMapping {

using VexloApiUser::UserDTO;

namespace {

// Shared by `toUserDTO` and `isProfileIncomplete`, so a band left out of the upload is also one
// that makes the profile incomplete. A stored 0 counts as answered.
bool isUnanswered(std::int64_t band)
{
    // Stores written at 16 bits hold all bits set as 65535.
    return band == unansweredHoursTraining || band == 65535;
}

} // namespace

std::expected<UserDTO, MappingError> toUserDTO(const VexloContainer::User& user)
{
    auto fcMax = RecordConversion::narrowed<std::int16_t>(user.fcMax(), "fcMax");
    if (!fcMax) {
        return std::unexpected(std::move(fcMax.error()));
    }
    auto weight = RecordConversion::narrowed<std::int32_t>(user.weight(), "weight");
    if (!weight) {
        return std::unexpected(std::move(weight.error()));
    }
    // A missing address is valid and stays empty; only a present one that does not parse refuses
    // the whole record.
    std::optional<Foundation::Url> avatar;
    if (const auto text = user.avatarURL()) {
        auto url = RecordConversion::toUrl(*text, "avatarURL");
        if (!url) {
            return std::unexpected(std::move(url.error()));
        }
        avatar = std::move(*url);
    }
    UserDTO record;
    record.logged = user.logged();
    record.metricWeight = UserDTO::metricWeightFromRawValue(user.metricWeight()).value_or(UserDTO::MetricWeight::kg);
    // There are three outcomes: an unanswered band is left out, a known value is sent as it is,
    // and any other number falls back to `less3Hours` instead of failing the conversion.
    record.hoursTraining = isUnanswered(user.hoursTraining())
                               ? std::nullopt
                               : std::optional(UserDTO::hoursTrainingFromRawValue(user.hoursTraining())
                                                   .value_or(UserDTO::HoursTraining::less3Hours));
    record.uuid = RecordConversion::toTransfer(user.uuid());
    record.username = user.username();
    record.firstName = user.firstName();
    record.surname = user.surname();
    record.gender = user.gender();
    record.fcMax = *fcMax;
    record.birthDate = user.birthDate();
    record.weight = *weight;
    record.level = user.level();
    record.avatarURL = std::move(avatar);
    record.risksAccepted = user.risksAccepted();
    record.ftp = user.ftp();
    record.virtualFtp = user.virtualFtp();
    record.ftpType = UserDTO::getFTPType(user.ftpType());
    record.ftpDate = user.ftpDate();
    return record;
}

// Only `logged` survives from `record`; its other fields are replaced by the stored values, so
// edits made to it beforehand do not reach the result.
std::expected<UserDTO, MappingError> update(const UserDTO& record, const VexloContainer::User& user)
{
    auto updated = toUserDTO(user);
    if (updated) {
        updated->roles = user.roles();
        updated->logged = record.logged;
    }
    return updated;
}

std::expected<void, MappingError> updateFromDTO(VexloContainer::User& user, const UserDTO& record)
{
    // The one conversion here that can fail, so it runs before the first setter; moved lower, a
    // refusal would leave the record partly overwritten.
    auto gender = RecordConversion::narrowed<std::int16_t>(record.gender, "gender");
    if (!gender) {
        return std::unexpected(std::move(gender.error()));
    }
    user.setMetricWeight(static_cast<std::int64_t>(record.metricWeight));
    user.setFtp(record.ftp);
    user.setVirtualFtp(record.virtualFtp);
    user.setWeight(record.weight);
    user.setFtpType(UserDTO::stringForApi(record.ftpType));
    user.setFtpDate(record.ftpDate.value_or(0));
    // An absent date becomes 0, which `age` and `isProfileIncomplete` read as not set.
    user.setBirthDate(record.birthDate.value_or(0));
    user.setFirstName(record.firstName);
    user.setGender(*gender);
    user.setUuid(RecordConversion::toStore(record.uuid));
    user.setLevel(record.level);
    user.setSurname(record.surname);
    user.setUsername(record.username);
    user.setRoles(record.roles);
    user.setAvatarURL(record.avatarURL ? std::optional(record.avatarURL->absoluteString()) : std::nullopt);
    user.setHoursTraining(record.hoursTraining ? static_cast<std::int64_t>(*record.hoursTraining) : 0);
    user.setFcMax(record.fcMax);
    user.setRisksAccepted(record.risksAccepted);
    return {};
}

void updateFromDTO(VexloContainer::LoginData& loginData, const VexloApiUser::LoginDataDTO& record)
{
    loginData.setAccessToken(record.accessToken);
    loginData.setRefreshToken(record.refreshToken);
    loginData.setRefreshExpiresIn(record.refreshExpiresIn);
    loginData.setExpiresIn(record.expiresIn);
    loginData.setIdToken(record.idToken);
}

// Integer division drops the fraction toward zero: 1999 ms gives 1 s, and -1999 ms, before 1970,
// gives -1 s.
Foundation::Date dateOfBirth(const VexloContainer::User& user)
{
    return Foundation::Date(std::chrono::seconds(user.birthDate() / 1000));
}

void setDateOfBirth(VexloContainer::User& user, Foundation::Date date)
{
    // Every date the clock holds fits 64-bit milliseconds.
    user.setBirthDate(Foundation::millisecondsSince1970(date));
}

int age(const VexloContainer::User& user, Foundation::Date now, const Foundation::Calendar& calendar)
{
    if (user.birthDate() == 0) {
        return 0;
    }
    const auto birth = calendar.dateComponents(dateOfBirth(user));
    const auto today = calendar.dateComponents(now);
    // Orders two moments by their place in the year, month first and seconds last, so the time of
    // day counts on the birthday itself.
    const auto within = [](const Foundation::DateComponents& c) {
        return std::tuple(c.month.value_or(0), c.day.value_or(0), c.hour.value_or(0), c.minute.value_or(0),
                          c.second.value_or(0));
    };
    // The difference of calendar years is one too many until the birthday is reached: born 15 June
    // 2000, on 14 June 2024 it is 24 and becomes 23. For a birth date in the future the correction
    // also goes toward zero: January 2030 seen from June 2024 gives -6, then -5.
    int years = today.year.value_or(0) - birth.year.value_or(0);
    if (years > 0 && within(today) < within(birth)) {
        --years;
    } else if (years < 0 && within(today) > within(birth)) {
        ++years;
    }
    return years;
}

// Grams whatever `metricWeight` says; that field is the rider's preferred unit and does not change
// the stored number.
Foundation::Measurement weightMeasurement(const VexloContainer::User& user)
{
    return Foundation::Measurement{static_cast<double>(user.weight()), Foundation::Units::grams()};
}

// Zero is the unset marker for the numeric fields. Only `ftp` is looked at, so a rider with just a
// `virtualFtp` still counts as incomplete.
bool isProfileIncomplete(const VexloContainer::User& user)
{
    return !user.risksAccepted() || user.weight() == 0 || user.fcMax() == 0 || user.ftp() == 0.0F ||
           user.birthDate() == 0 || isUnanswered(user.hoursTraining());
}

} // namespace VexloDomain::UserMapping
