#include "UseCases/MainThreadReport.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"

namespace VexloUseCases {

void onMainThread(std::function<void()> report)
{
    auto& main = Dispatch::DispatchQueue::main();
    if (main.isCurrent()) {
        report();
        return;
    }
    main.async(std::move(report));
}

} // namespace VexloUseCases
