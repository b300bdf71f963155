/*
 * Converts class modes and class types between their enum values, raw integers and display texts.
 * Raw integers are checked strictly and give an empty optional when out of range, whereas texts
 * are matched without regard to case and fall back to a default. The text lookups compare against
 * description(), so a changed label changes what is recognised as well.
 */
#include <algorithm>
#include <cctype>

#include "VexloContainer/ClassMode.h"
#include "VexloContainer/ClassType.h"

namespace VexloContainer {

namespace {
std::string upperCased(std::string_view text)
{
    std::string result(text);
    // Taking unsigned char matters: std::toupper is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}
} // namespace

std::optional<ClassMode> classModeFromRawValue(int rawValue) noexcept
{
    // The cast below checks nothing, so this range must follow the enum: 2 is accepted, while 3
    // and -1 give nullopt.
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<ClassMode>(rawValue);
}

std::string description(ClassMode mode)
{
    switch (mode) {
    case ClassMode::powerClass:
        return "POWER";
    case ClassMode::hrClass:
        return "HR";
    case ClassMode::cadence:
        return "CADENCE";
    }
    return "POWER";
}

// "hr" becomes "HR" and gives hrClass. Unknown or empty text gives powerClass, so a caller cannot
// tell it from a real "POWER".
ClassMode getClassMode(std::string_view withText)
{
    const std::string wanted = upperCased(withText);
    for (ClassMode mode : {ClassMode::powerClass, ClassMode::hrClass, ClassMode::cadence}) {
        if (upperCased(description(mode)) == wanted) {
            return mode;
        }
    }
    return ClassMode::powerClass;
}

std::optional<ClassType> classTypeFromRawValue(int rawValue) noexcept
{
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<ClassType>(rawValue);
}

std::string description(ClassType type)
{
    switch (type) {
    case ClassType::normal:
        return "NORMAL";
    case ClassType::tutorial:
        return "TUTORIAL";
    case ClassType::FTPTest:
        return "FTP";
    }
    return "NORMAL";
}

std::string param(ClassType type)
{
    return description(type);
}

ClassType getClassTypeWithText(std::string_view text)
{
    const std::string wanted = upperCased(text);
    for (ClassType type : allClassTypes) {
        // The labels are compared as they are, so they must stay upper case. "ftp" matches
        // FTPTest, but "FTPTest" becomes "FTPTEST" and falls through to normal.
        if (description(type) == wanted) {
            return type;
        }
    }
    return ClassType::normal;
}

} // namespace VexloContainer
