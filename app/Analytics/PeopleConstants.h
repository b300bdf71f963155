#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Analytics/AnalyticsValue.h"
#include "Foundation/Calendar.h"
#include "Foundation/Dates.h"

namespace VexloContainer {
class User;
}

namespace VexloAnalytics {

/// The names of the rider's people properties.
enum class PeopleConstants {
    KS_EMAIL,
    KS_NAME,
    KS_USERPROP_USERID,
    KS_USERPROP_FTP_DATE,
    KS_USERPROP_FTP_IS_VIRTUAL,
    KS_USERPROP_GENDER,
    KS_USERPROP_WEIGHT,
    KS_USERPROP_AGE,
    KS_USERPROP_TRAINING_HOURS,
    KS_USERPROP_FTP,
    KS_USERPROP_HRMAX,
};

std::string_view rawValue(PeopleConstants constant) noexcept;
std::optional<PeopleConstants> peopleConstant(std::string_view rawValue) noexcept;

/// The rider's people properties from the stored record, in the order they are set: "$email"
/// (the user name, when stored), "$name", "USER_ID", "USER_FTP_DATE", "USER_FTP_IS_VIRTUAL",
/// "GENDER", "WEIGHT", "AGE", "TRAINING_HOURS", "FTP", "HRMAX". A gender
/// other than 0 or 1 and a training band other than 0 to 4 (unanswered) are left out; without a
/// birth date the age is 0.
/// Thread contract: on the record's context queue.
std::vector<std::pair<std::string, AnalyticsValue>>
peopleProperties(const VexloContainer::User& user, Foundation::Date now,
                 const Foundation::Calendar& calendar = Foundation::Calendar::current());

} // namespace VexloAnalytics
