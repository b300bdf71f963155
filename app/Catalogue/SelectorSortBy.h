#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Domain/SortMediaItemType.h"

namespace VexloCatalogue {

/// The sort selector: an icon that opens a list of the five sort fields in type order (date,
/// title, duration, level, instructor). A first choice and a change of field sort ascending; the
/// field chosen last, picked again while a sort is in force, reverses the direction. The sort
/// itself belongs to the binding's source; the selector keeps only the row chosen last
/// (`typeOrder`, -1 before any choice) and its direction, and never reads them back from the
/// source: a selector made over a sort in force ticks no row until a row is chosen.
/// Thread contract: main thread.
class SelectorSortBy {
public:
    using Sort = std::optional<VexloDomain::SortMediaItemType>;
    /// How a row's icon reads: the ticked row's direction, or both directions on the others.
    enum class RowIcon { up, down, upDown };
    struct Row {
        int typeOrder;
        /// The field's name key ("sort_by_date_label" ...) and its sort key ("indexOrder" ...).
        std::string nameKey;
        std::string sortKey;
        bool ticked;
        RowIcon icon;
    };

    /// `read` gives the sort in force; `write` replaces it.
    SelectorSortBy(std::function<Sort()> read, std::function<void(const Sort&)> write);

    [[nodiscard]] bool showMenu() const noexcept { return m_showMenu; }
    [[nodiscard]] bool isAsc() const noexcept { return m_isAsc; }
    [[nodiscard]] int typeOrder() const noexcept { return m_typeOrder; }
    /// A click on the icon: opens or closes the list.
    void toggleMenu() { m_showMenu = !m_showMenu; }
    /// The list went away, however it went.
    void menuDisappeared() { m_showMenu = false; }
    /// A row's choice: closes the list and writes the row's field in its new direction.
    void selectSort(int typeOrder);
    /// The five rows in type order, ticked by the selector's own choice while a sort is in force.
    [[nodiscard]] std::vector<Row> rows() const;

private:
    std::function<Sort()> m_read;
    std::function<void(const Sort&)> m_write;
    bool m_isAsc = true;
    int m_typeOrder = -1;
    bool m_showMenu = false;
};

} // namespace VexloCatalogue
