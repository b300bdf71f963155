/*
 * Copies info blocks into a background context of its own and saves them in batches. Each add()
 * creates a copy on the context's queue, links it to the media item chosen at creation, and saves
 * once enough new blocks are waiting. flush() saves whatever is there at once, and the destructor
 * queues a last save for the remainder. All work on the context goes through its queue, so the
 * calls other than the destructor wait for it.
 */
#include "VexloContainer/CreateInfoBlockService.h"

#include <cstdio>

#include "VexloContainer/ObjectContext.h"

namespace VexloContainer {

std::expected<std::unique_ptr<CreateInfoBlockService>, Error>
CreateInfoBlockService::make(const ManagerContainer& container, const std::shared_ptr<MediaItem>& mediaItem,
                             std::int64_t withSizeBuffer)
{
    auto context = container.newBackgroundContext();
    if (!context) {
        return std::unexpected(Error::make(Error::Code::notPrepared, "the store has not been prepared"));
    }
    // The item is remembered by ID, not by pointer, because it may belong to another context. Row
    // 0 stands for no item, and add() tests for it.
    const ObjectID item = mediaItem ? mediaItem->objectID() : ObjectID{EntityKind::MediaItem, 0};
    return std::unique_ptr<CreateInfoBlockService>(
        new CreateInfoBlockService(withSizeBuffer, std::move(context), item));
}

CreateInfoBlockService::CreateInfoBlockService(std::int64_t sizeBuffer, std::shared_ptr<ObjectContext> context,
                                               ObjectID mediaItem)
    : m_sizeBuffer(sizeBuffer), m_context(std::move(context)), m_mediaItem(mediaItem)
{}

CreateInfoBlockService::~CreateInfoBlockService()
{
    // Blocks still waiting are saved, not dropped with the service: on its context's queue, which
    // this work keeps, so that a release on the main thread does not wait for that queue.
    m_context->perform([context = m_context] {
        if (!context->hasChanges()) {
            return;
        }
        if (auto saved = context->save(); !saved) {
            std::fprintf(stderr, "CreateInfoBlockService: buffered blocks not saved: %s\n",
                         saved.error().message.c_str());
        }
    });
}

// The values are read here, before entering the queue, so the caller's block is not touched from
// this service's context. The caller's object itself is never inserted.
std::expected<void, Error> CreateInfoBlockService::add(const InfoBlock& infoBlock)
{
    const float cadenceMax = infoBlock.cadenceMax();
    const float cadenceMin = infoBlock.cadenceMin();
    const float powerMax = infoBlock.powerMax();
    const float powerMin = infoBlock.powerMin();
    const float pulseMax = infoBlock.pulseMax();
    const float pulseMin = infoBlock.pulseMin();
    const std::int64_t typeOfBlock = infoBlock.typeOfBlock();
    const std::int64_t zoneValue = infoBlock.zoneValue();
    const float startSeconds = infoBlock.startSeconds();
    const float endSeconds = infoBlock.endSeconds();
    m_context->performAndWait([&] {
        auto copy = InfoBlock::create(m_context);
        copy->setCadenceMax(cadenceMax);
        copy->setCadenceMin(cadenceMin);
        copy->setPowerMax(powerMax);
        copy->setPowerMin(powerMin);
        copy->setPulseMax(pulseMax);
        copy->setPulseMin(pulseMin);
        copy->setTypeOfBlock(typeOfBlock);
        copy->setZoneValue(zoneValue);
        copy->setStartSeconds(startSeconds);
        copy->setEndSeconds(endSeconds);
        // The ID was taken when the service was made, so an item that was still unsaved then has a
        // temporary ID and its blocks get no link.
        if (!m_mediaItem.isTemporaryID() && m_mediaItem.row != 0) {
            // A failed or empty lookup is not an error: the block is kept without a media item.
            if (auto item = m_context->existingObject(m_mediaItem); item && *item) {
                copy->setMediaItem(std::static_pointer_cast<MediaItem>(*item));
            }
        }
    });
    return saveBufferIfFull();
}

std::expected<void, Error> CreateInfoBlockService::saveBufferIfFull()
{
    return m_context->performAndWait([this]() -> std::expected<void, Error> {
        if (!m_context->hasChanges()) {
            return {};
        }
        // With a buffer of 3, the first two blocks wait and the third saves all of them. A buffer
        // of 0 or less saves on every add(); the cast to a signed type keeps a negative buffer
        // comparing correctly.
        if (static_cast<std::int64_t>(m_context->insertedObjects().size()) < m_sizeBuffer) {
            return {};
        }
        return m_context->save();
    });
}

// Ignores the buffer size. Call it before releasing the service when a failed save matters, since
// the destructor can only print the error.
std::expected<void, Error> CreateInfoBlockService::flush()
{
    return m_context->performAndWait([this] { return m_context->save(); });
}

std::size_t CreateInfoBlockService::pendingCount() const
{
    return m_context->performAndWait([this] { return m_context->insertedObjects().size(); });
}

} // namespace VexloContainer
