/*
 * Converts class kinds to fixed labels and back. The lookup compares an upper-cased copy of the
 * input with the label of each listed kind, so a kind must be in that list to be found.
 */
#include "Catalogue/ClassTypeFilter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace VexloCatalogue {

namespace {
constexpr std::array allClassTypes{ClassTypeFilter::normal, ClassTypeFilter::tutorial, ClassTypeFilter::FTPTest};
}

const char* text(ClassTypeFilter classType)
{
    switch (classType) {
    case ClassTypeFilter::normal:
        return "NORMAL";
    case ClassTypeFilter::tutorial:
        return "TUTORIAL";
    case ClassTypeFilter::FTPTest:
        return "FTP";
    }
    return "";
}

std::optional<ClassTypeFilter> classTypeFilter(std::string_view text)
{
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    for (const auto classType : allClassTypes) {
        // Qualified because the parameter hides the function of the same name.
        if (upper == VexloCatalogue::text(classType)) {
            return classType;
        }
    }
    return std::nullopt;
}

} // namespace VexloCatalogue
