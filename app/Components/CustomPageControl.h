#pragma once

#include <cstdint>

namespace VexloComponents {

/// The rules of the paged forms' control: a row of dots between a previous and a next arrow,
/// moving the caller's page number. The arrows' bounds are fixed: back from page 1 on, forward
/// up to page 3, so the arrows reach pages 0 to 4 whatever the number of dots. A dot is lit when
/// its element is the current page. Thread contract: pure; any thread.
struct CustomPageControl {
    [[nodiscard]] static bool canGoBack(std::int64_t currentPage) { return currentPage >= 1; }
    [[nodiscard]] static bool canGoForward(std::int64_t currentPage) { return currentPage <= 3; }
    /// The page after a press of the previous arrow (unchanged while it is disabled).
    [[nodiscard]] static std::int64_t previous(std::int64_t currentPage)
    {
        return canGoBack(currentPage) ? currentPage - 1 : currentPage;
    }
    /// The page after a press of the next arrow (unchanged while it is disabled).
    [[nodiscard]] static std::int64_t next(std::int64_t currentPage)
    {
        return canGoForward(currentPage) ? currentPage + 1 : currentPage;
    }
    [[nodiscard]] static bool isLit(std::int64_t element, std::int64_t currentPage) { return element == currentPage; }
};

} // namespace VexloComponents
