#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

#include "Components/ActivityAndAnalytics.h"
#include "Components/MediaItemAndAnalytics.h"

namespace VexloCatalogue {
class FiltersService;
}

namespace VexloShell {

/// A secondary screen of the signed-in program, named by the screen that opens it and built by
/// the coordinator: a class's detail, a past activity's detail, the catalogue's filters, the
/// device list or the readiness questionnaire. Its `id` depends on the case alone; two values are
/// equal when they are of the same case with equal payloads (a class by its uuid, an activity by
/// its start, the filters by their services' own equality); the hash is the `id`.
/// Thread contract: a value; main thread (payloads hold stored records).
class VexloScreens {
public:
    struct Detail {
        VexloComponents::MediaItemAndAnalytics item;
    };
    struct DetailActivity {
        VexloComponents::ActivityAndAnalytics activity;
    };
    struct Filters {
        std::shared_ptr<VexloCatalogue::FiltersService> service;
    };
    struct ListDevices {};
    struct Parq {};
    using Case = std::variant<Detail, DetailActivity, Filters, ListDevices, Parq>;

    /// Implicit: a destination is written as its case (`present(VexloScreens::Parq{})`).
    template <typename T>
    requires std::constructible_from<Case, T> VexloScreens(T destination) : m_case(std::move(destination)) {}

    [[nodiscard]] const Case& destination() const { return m_case; }
    template <typename T>
    [[nodiscard]] const T* as() const
    {
        return std::get_if<T>(&m_case);
    }

    /// 1 detail, 5 detailActivity, 4 filters, 2 listDevices, 7 parq.
    [[nodiscard]] std::int64_t id() const;

    friend bool operator==(const VexloScreens& lhs, const VexloScreens& rhs);

private:
    Case m_case;
};

} // namespace VexloShell

template <>
struct std::hash<VexloShell::VexloScreens> {
    std::size_t operator()(const VexloShell::VexloScreens& screen) const noexcept
    {
        return std::hash<std::int64_t>{}(screen.id());
    }
};
