#pragma once

#include <cstdint>
#include <expected>
#include <memory>

#include "VexloContainer/Error.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// Copies training blocks into the store through its own background context and saves them in
/// batches of `sizeBuffer` (every add when it is 0 or less). Each copy is linked, at the end, to
/// the class the service was made for when that class is saved. Blocks still buffered are saved
/// by flush() and, at the latest, once the service is destroyed: none is ever dropped.
/// Thread contract: one caller at a time, from any thread but the main thread: each call waits
/// for the service's own context's queue (the main thread never waits for another queue). The
/// destruction waits for nothing, so it may happen on any thread, the main one included: the
/// blocks still buffered are saved afterwards on that queue. add() reads the given block on the
/// caller's thread (its own context's queue, or any for a block out of the store).
class VEXLOCONTAINER_EXPORT CreateInfoBlockService {
public:
    static constexpr std::int64_t maxBuffer = 10;

    /// notPrepared when the container has no store.
    static std::expected<std::unique_ptr<CreateInfoBlockService>, Error>
    make(const ManagerContainer& container, const std::shared_ptr<MediaItem>& mediaItem, std::int64_t withSizeBuffer);
    ~CreateInfoBlockService();
    CreateInfoBlockService(const CreateInfoBlockService&) = delete;
    CreateInfoBlockService& operator=(const CreateInfoBlockService&) = delete;

    /// Inserts a copy of the block's ten values; saves when `sizeBuffer` copies are waiting.
    /// A failed save keeps the copies and is retried by the next add or flush.
    std::expected<void, Error> add(const InfoBlock& infoBlock);
    /// Saves every waiting copy now.
    std::expected<void, Error> flush();

    [[nodiscard]] std::int64_t sizeBuffer() const noexcept { return m_sizeBuffer; }
    /// Copies waiting for a save.
    [[nodiscard]] std::size_t pendingCount() const;
    [[nodiscard]] const std::shared_ptr<ObjectContext>& context() const noexcept { return m_context; }

private:
    CreateInfoBlockService(std::int64_t sizeBuffer, std::shared_ptr<ObjectContext> context, ObjectID mediaItem);
    std::expected<void, Error> saveBufferIfFull();

    std::int64_t m_sizeBuffer;
    std::shared_ptr<ObjectContext> m_context;
    ObjectID m_mediaItem;
};

} // namespace VexloContainer
