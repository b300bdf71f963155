#pragma once

#include <expected>

#include "Domain/MappingError.h"
#include "Foundation/Calendar.h"
#include "Foundation/Dates.h"
#include "Foundation/Measurement.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloApiUser/UserDTO.h"

namespace VexloContainer {
class LoginData;
class User;
} // namespace VexloContainer

/// The rider's profile between the stored record and the user API's record, and the readings
/// the workout and the questionnaire take from it. The stored weight is in grams, the birth date
/// in milliseconds since 1970 (0: not set), and a weekly training band of -1 (65535 in 16 bits)
/// means not answered.
/// Thread contract: on the record's context queue.
namespace VexloDomain::UserMapping {

/// The record the user API takes. An unknown weight unit goes out as kilograms and an unknown
/// FTP type as VIRTUAL (the API word must match exactly); an unanswered training band is left
/// out rather than sent as an answer; `roles` is always empty. Refused when a stored number does
/// not fit the record (maximum heart rate beyond 16 bits, weight beyond 32) or the avatar
/// address is no URL.
std::expected<VexloApiUser::UserDTO, MappingError> toUserDTO(const VexloContainer::User& user);
/// The same into an existing record: `roles` then comes from the stored record and `logged`
/// keeps the record's value.
std::expected<VexloApiUser::UserDTO, MappingError> update(const VexloApiUser::UserDTO& record,
                                                          const VexloContainer::User& user);

/// Overwrites the stored record from the API's (an absent band stores 0, an answer). `logged`
/// is left to the caller. Refused, with nothing written, for a gender beyond 16 bits.
std::expected<void, MappingError> updateFromDTO(VexloContainer::User& user, const VexloApiUser::UserDTO& record);

/// Copies the token values (an absent identity token clears the stored one).
void updateFromDTO(VexloContainer::LoginData& loginData, const VexloApiUser::LoginDataDTO& record);

/// The birth date: the stored milliseconds, cut to whole seconds.
Foundation::Date dateOfBirth(const VexloContainer::User& user);
/// Stores `date` in milliseconds (truncated toward zero).
void setDateOfBirth(VexloContainer::User& user, Foundation::Date date);
/// Whole years from the birth date to `now` in `calendar`; 0 when no birth date is stored (a
/// stored 0), never the years since 1970.
int age(const VexloContainer::User& user, Foundation::Date now,
        const Foundation::Calendar& calendar = Foundation::Calendar::current());
/// The stored weight in grams.
Foundation::Measurement weightMeasurement(const VexloContainer::User& user);
/// True when the rider has not accepted the risks, or weight, maximum heart rate, FTP or birth
/// date is not set, or the weekly training band is unanswered.
bool isProfileIncomplete(const VexloContainer::User& user);

/// The stored value of an unanswered weekly training band.
inline constexpr std::int64_t unansweredHoursTraining = -1;

} // namespace VexloDomain::UserMapping
