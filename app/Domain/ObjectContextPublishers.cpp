/*
 * Adapts a block that yields no value to the shared onContext helper, which publishes a value:
 * success becomes Reactive::Void, and the block's error is passed on unchanged as the publisher's
 * failure.
 */
#include "Domain/ObjectContextPublishers.h"

namespace VexloDomain::ObjectContextPublishers {

Reactive::AnyPublisher<Reactive::Void, StoreError>
performPublisher(const Context& context,
                 std::function<std::expected<void, StoreError>(VexloContainer::ObjectContext&)> block)
{
    return detail::onContext<Reactive::Void>(
        context,
        [block = std::move(block)](VexloContainer::ObjectContext& on) -> std::expected<Reactive::Void, StoreError> {
            if (auto done = block(on); !done) {
                return std::unexpected(done.error());
            }
            return Reactive::Void{};
        });
}

} // namespace VexloDomain::ObjectContextPublishers
