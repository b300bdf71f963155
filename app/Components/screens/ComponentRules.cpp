#include "ComponentRules.h"

#include <optional>

#include "Components/CustomPageControl.h"
#include "Components/VXCustomProgressView.h"

namespace VexloComponents {

bool ComponentRules::canGoBack(qint64 currentPage)
{
    return CustomPageControl::canGoBack(currentPage);
}

bool ComponentRules::canGoForward(qint64 currentPage)
{
    return CustomPageControl::canGoForward(currentPage);
}

qint64 ComponentRules::previousPage(qint64 currentPage)
{
    return CustomPageControl::previous(currentPage);
}

qint64 ComponentRules::nextPage(qint64 currentPage)
{
    return CustomPageControl::next(currentPage);
}

bool ComponentRules::isLit(qint64 element, qint64 currentPage)
{
    return CustomPageControl::isLit(element, currentPage);
}

double ComponentRules::fillWidth(bool hasValue, double value, double total, double width)
{
    return VXCustomProgressView::fillWidth(hasValue ? std::optional(value) : std::nullopt, total, width);
}

double ComponentRules::thickness(double height)
{
    return VXCustomProgressView::thickness(height);
}

} // namespace VexloComponents
