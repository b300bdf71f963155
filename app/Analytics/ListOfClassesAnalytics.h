#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Analytics/EventAnalytics.h"

namespace VexloAnalytics {

/// "LIST_CLASSES": one catalogue page asked for, with the filters and sort in force; an absent
/// value leaves its key out.
/// Thread contract: a value; any thread.
class ListOfClassesAnalytics final : public EventAnalytics {
public:
    struct CallToPage {
        std::int64_t PAGE_NUMBER = 1;
        std::int64_t PAGE_SIZE = 20;
        std::optional<std::vector<std::string>> DURATION_FILTER{};
        std::optional<std::vector<std::string>> DIFFICULTY_FILTER{};
        std::optional<std::vector<std::string>> LANGUAGE_FILTER{};
        std::optional<std::vector<std::string>> INSTRUCTOR_FILTER{};
        std::optional<std::string> ORDER_NAME{};
        std::optional<bool> ORDER_ASC{};
    };

    static ListOfClassesAnalytics callToPage(CallToPage page) { return ListOfClassesAnalytics(std::move(page)); }

    [[nodiscard]] std::string eventName() const override { return "LIST_CLASSES"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override;

private:
    explicit ListOfClassesAnalytics(CallToPage page) : m_page(std::move(page)) {}
    CallToPage m_page;
};

} // namespace VexloAnalytics
