/*
 * Keeps the last chosen row and its direction, and passes each choice to the owner of the sort
 * through a pair of callbacks. The source is read only to learn whether a sort is in force.
 */
#include "Catalogue/SelectorSortBy.h"

#include "Catalogue/SortOptions.h"

namespace VexloCatalogue {

SelectorSortBy::SelectorSortBy(std::function<Sort()> read, std::function<void(const Sort&)> write)
    : m_read(std::move(read)), m_write(std::move(write))
{}

void SelectorSortBy::selectSort(int typeOrder)
{
    m_showMenu = false;
    const bool inForce = m_read().has_value();
    // Uses the old `m_typeOrder`, so it must precede the next assignment. Choosing 1, 1, 2 gives
    // ascending, descending, ascending; if the source's sort is then cleared, choosing 2 again
    // gives ascending.
    m_isAsc = !inForce || m_typeOrder != typeOrder ? true : !m_isAsc;
    m_typeOrder = typeOrder;
    // Both assignments are observed and each writes the sort they make; the last one stands.
    m_write(SortOptions::fromTypeOrder(m_typeOrder, m_isAsc));
}

std::vector<SelectorSortBy::Row> SelectorSortBy::rows() const
{
    const bool inForce = m_read().has_value();
    std::vector<Row> rows;
    for (int order = 0; order < SortOptions::typeOrderCount; ++order) {
        // The dereference relies on `typeOrderCount` being no larger than the table behind
        // `fromTypeOrder`.
        const auto sort = *SortOptions::fromTypeOrder(order, m_isAsc);
        const bool ticked = inForce && m_typeOrder == order;
        rows.push_back({order, SortOptions::nameKey(sort.criterion), SortOptions::sortKey(sort), ticked,
                        !ticked ? RowIcon::upDown : (m_isAsc ? RowIcon::up : RowIcon::down)});
    }
    return rows;
}

} // namespace VexloCatalogue
