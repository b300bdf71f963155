#pragma once

#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// The values of all `publishers` as they come; finishes when all have finished, fails (and
/// cancels the others) on the first failure. An empty list finishes at once.
/// Thread contract: any thread; values arrive on the threads the publishers send them.
template <class O, class F>
class REACTIVE_EXPORT MergeMany : public AnyPublisher<O, F> {
public:
    explicit MergeMany(std::vector<AnyPublisher<O, F>> publishers)
        : AnyPublisher<O, F>(detail::mergeAll(std::move(publishers)))
    {}
};

template <class O, class F>
MergeMany(std::vector<AnyPublisher<O, F>>) -> MergeMany<O, F>;

} // namespace Reactive
