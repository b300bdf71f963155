/*
 * Supplies a callable clock in every case, so callers can invoke the result without testing it.
 */
#include "UseCases/Clock.h"

#include <chrono>
#include <utility>

namespace VexloUseCases {

Clock clockOrSystem(Clock now)
{
    return now ? std::move(now) : Clock([] { return std::chrono::system_clock::now(); });
}

} // namespace VexloUseCases
