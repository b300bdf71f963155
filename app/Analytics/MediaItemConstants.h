#pragma once

#include <cstdint>
#include <string>

namespace VexloAnalytics {

/// The class property keys, and the analytics names of the class levels.
struct MediaItemConstants {
    static constexpr const char* name = "CLASS_NAME";
    static constexpr const char* duration = "CLASS_DURATION";
    static constexpr const char* identifier = "CLASS_ID";
    static constexpr const char* instructorName = "CLASS_INSTRUCTOR_NAME";
    static constexpr const char* language = "CLASS_LANGUAGE";
    static constexpr const char* level = "CLASS_LEVEL";

    /// "EASY", "MEDIUM", "HARD", "VERYHARD" for the stored levels 0 to 3; any other reads as easy.
    static std::string levelAnalyticsName(std::int64_t storedLevel);
};

} // namespace VexloAnalytics
