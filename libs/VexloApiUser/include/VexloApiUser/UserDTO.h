#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloApiUser {

/// A rider's profile as the user API sends and receives it. Decoding is forgiving: only "uuid"
/// is required, most missing values read as defaults, and "weightUnit", "weeklyTrainingLevel"
/// and "gender" fall back instead of failing. Encoding writes 15 keys (no "level", "avatarUrl",
/// "roles"). A plain value; any thread.
struct VEXLOAPIUSER_EXPORT UserDTO {
    enum class HoursTraining : std::int64_t {
        nothing = 0,
        less3Hours = 1,
        from3To5Hours = 2,
        from5To8Hours = 3,
        moreThat8Hours = 4
    };
    enum class MetricWeight : std::int64_t { kg = 0, lb = 1 };
    enum class Gender : std::int64_t { male = 0, female = 1 };
    enum class FtpType : std::int64_t {
        VIRTUAL = 0,
        FTP_SESSION = 1,
        activity_30M = 2,
        MANUALY = 3,
        COOPER = 4,
        TEST10K = 5
    };

    enum class CodingKeys {
        metricWeight,
        hoursTraining,
        uuid,
        username,
        firstName,
        surname,
        gender,
        fcMax,
        birthDate,
        weight,
        level,
        avatarURL,
        risksAccepted,
        ftp,
        virtualFtp,
        ftpType,
        ftpDate,
        roles
    };

    static constexpr const char* kUserUsernameKey = "username";
    static constexpr const char* kUserRolesKey = "roles";
    static constexpr const char* kUserSurnameKey = "surname";
    static constexpr const char* kUserFirstNameKey = "firstName";
    static constexpr const char* kUserGenderKey = "gender";
    static constexpr const char* kUserInternalIdentifierKey = "uuid";
    static constexpr const char* kUserDateOfBirthKey = "birthDate";
    static constexpr const char* kUserWeightKey = "weight";
    static constexpr const char* kusernameKey = "username";
    static constexpr const char* kUserLevelKey = "level";
    static constexpr const char* kUserFtpKey = "ftp";
    static constexpr const char* kUserFTPDate = "ftpDate";
    static constexpr const char* kUserFTPType = "ftpType";
    static constexpr const char* kUserVirtualFtpKey = "virtualFtp";
    static constexpr const char* kUserMaxHrKey = "hrMax";
    static constexpr const char* kUserImageURLKey = "avatarUrl";
    static constexpr const char* KUserRisksAccepted = "risksAccepted";
    static constexpr const char* KUserWeeklyTrainingLevel = "weeklyTrainingLevel";
    static constexpr const char* KUserWeightUnit = "weightUnit";

    bool logged = false;
    MetricWeight metricWeight = MetricWeight::kg;
    std::optional<HoursTraining> hoursTraining;
    Foundation::Uuid uuid;
    std::optional<std::string> username;
    std::optional<std::string> firstName;
    std::optional<std::string> surname;
    std::int64_t gender = 0; ///< raw value of `Gender`
    std::int16_t fcMax = 0;  ///< maximum heart rate
    std::optional<std::int64_t> birthDate;
    std::int32_t weight = 0;
    std::optional<std::string> level;
    std::optional<Foundation::Url> avatarURL;
    bool risksAccepted = false;
    float ftp = 0;
    float virtualFtp = 0;
    FtpType ftpType = FtpType::VIRTUAL;
    std::optional<std::int64_t> ftpDate;
    std::vector<std::string> roles;

    // API texts ("LEVEL0".."LEVEL4", "KILOGRAM"/"POUNDS", the FTP type's case name).
    [[nodiscard]] static std::string stringForApi(HoursTraining value);
    [[nodiscard]] static std::string stringForApi(MetricWeight value);
    [[nodiscard]] static std::string stringForApi(FtpType value);
    // Descriptions ("kg"/"lb", "MALE"/"FEMALE", the FTP type's case name).
    [[nodiscard]] static std::string description(MetricWeight value);
    [[nodiscard]] static std::string description(Gender value);
    [[nodiscard]] static std::string description(FtpType value);

    /// Lookups from an API text: the first case whose text matches, else the fallback
    /// (`nothing`, `kg`, `male` (compared without letter case), `VIRTUAL`).
    [[nodiscard]] static HoursTraining getHoursTraining(std::string_view withString);
    [[nodiscard]] static MetricWeight getWeightUnits(std::string_view withString);
    [[nodiscard]] static Gender getGender(std::string_view withString);
    [[nodiscard]] static FtpType getFTPType(std::string_view withString);

    /// The case of a raw value; none outside the listed values.
    [[nodiscard]] static std::optional<HoursTraining> hoursTrainingFromRawValue(std::int64_t raw) noexcept;
    [[nodiscard]] static std::optional<MetricWeight> metricWeightFromRawValue(std::int64_t raw) noexcept;
    [[nodiscard]] static std::optional<Gender> genderFromRawValue(std::int64_t raw) noexcept;
    [[nodiscard]] static std::optional<FtpType> ftpTypeFromRawValue(std::int64_t raw) noexcept;

    [[nodiscard]] static std::string_view stringValue(CodingKeys key) noexcept;
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    /// The profile as an update body: the encoding's keys, absent optional values left out.
    [[nodiscard]] nlohmann::json dictionaryRepresentation() const;

    static std::expected<UserDTO, VexloHttpFetcher::DecodingError> decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const UserDTO&, const UserDTO&) = default;
};

} // namespace VexloApiUser
