#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Domain/QueryItems.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloCatalogue {

/// A catalogue filter made of on-off options (levels, languages, durations): each flag adds or
/// removes its option's parameter in `params`, and every change of `params` rebuilds `query`,
/// synchronously, before the flag's assignment returns. `query` is enabled while at least one
/// option is chosen. Thread contract: main thread.
class FlagFilterService {
public:
    using Params = std::set<std::string>;
    using PredicateMaker = std::function<std::optional<VexloDomain::QueryItems::ClassPredicate>(const Params&)>;

    virtual ~FlagFilterService();
    FlagFilterService(const FlagFilterService&) = delete;
    FlagFilterService& operator=(const FlagFilterService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The parameters of the chosen options; only the service changes it.
    Reactive::Published<Params> params{objectWillChange, Params{}};
    /// The filter as the filter set consumes it; its publisher gives the current value first.
    Reactive::Published<VexloDomain::QueryItems> query;

    [[nodiscard]] VexloDomain::TypeOfFilters type() const noexcept { return m_type; }
    /// Sets every flag to false, in option order (each assignment is published).
    void reset();
    /// Stops the pipelines for good and empties `params`; `query` keeps its last value.
    void cancel();

    /// Two services are equal when their chosen parameters are.
    friend bool operator==(const FlagFilterService& lhs, const FlagFilterService& rhs)
    {
        return lhs.params.get() == rhs.params.get();
    }

protected:
    /// One flag per entry of `optionParams`, in that order.
    FlagFilterService(VexloDomain::TypeOfFilters type, std::vector<std::string> optionParams,
                      PredicateMaker makePredicate);

    [[nodiscard]] Reactive::Published<bool>& flag(std::size_t option) { return *m_flags.at(option); }
    [[nodiscard]] const Reactive::Published<bool>& flag(std::size_t option) const { return *m_flags.at(option); }
    [[nodiscard]] std::size_t optionCount() const noexcept { return m_flags.size(); }

private:
    [[nodiscard]] VexloDomain::QueryItems makeQuery(const Params& chosen) const;

    VexloDomain::TypeOfFilters m_type;
    std::vector<std::string> m_optionParams;
    PredicateMaker m_makePredicate;
    std::vector<std::unique_ptr<Reactive::Published<bool>>> m_flags;
    Reactive::CancellableSet m_subscribers;
};

/// The chosen parameters joined as the list request takes them: "a, b".
std::string joinedParams(const std::vector<std::string>& params);

} // namespace VexloCatalogue
