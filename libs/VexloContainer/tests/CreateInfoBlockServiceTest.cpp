/*
 * Tests the service that copies info blocks into the store through a buffer of a given size. The
 * tests add one source block repeatedly and compare the number of stored blocks with the number
 * still pending, to see when a buffer is written, what happens to the rest when the service goes,
 * and what a failed save leaves. Calls to the service pass through a worker queue, while stored
 * blocks are counted from the main context. The last test uses a bare container to check creation
 * without a prepared store.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/CreateInfoBlockService.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using testing::StoreFixture;
using testing::uuidFrom;

/// The service waits for its context's queue, so it is called from a worker, never from the
/// main (test) thread; the block it copies belongs to no context, so any thread may read it.
class CreateInfoBlockServiceTest : public ::testing::Test {
protected:
    StoreFixture store;
    // A service's deleter runs on this queue, so a service has to be gone before the fixture is.
    Dispatch::DispatchQueue caller{"CreateInfoBlockServiceTest.caller"};
    std::shared_ptr<MediaItem> item;
    std::shared_ptr<InfoBlock> source = InfoBlock::create();

    void SetUp() override
    {
        // The class is saved first, so it is already in the store when a service links blocks to
        // it.
        item = MediaItem::create(store.main);
        item->setUuid(uuidFrom(1));
        ASSERT_TRUE(store.main->save());
    }

    // The tests make no block changes on the main context, so this counts what a service has
    // saved.
    std::size_t storedBlocks() { return *store.main->count(FetchRequest<InfoBlock>{}); }

    using Service = std::unique_ptr<CreateInfoBlockService, std::function<void(CreateInfoBlockService*)>>;
    // The pointer is moved out of its first owner to get a deleter that runs on the worker and
    // waits until the service is destroyed.
    Service makeService(std::int64_t size)
    {
        auto service = CreateInfoBlockService::make(*store.container, item, size);
        EXPECT_TRUE(service);
        // Released by the worker too.
        return {service->release(),
                [this](CreateInfoBlockService* gone) { TestSupport::waitOnQueue(caller, [gone] { delete gone; }); }};
    }
    std::expected<void, Error> add(CreateInfoBlockService& service)
    {
        return TestSupport::waitOnQueue(caller, [&] { return service.add(*source); });
    }
    std::size_t pending(const CreateInfoBlockService& service)
    {
        return TestSupport::waitOnQueue(caller, [&] { return service.pendingCount(); });
    }
};

// Integer division gives the last full multiple of the buffer size: 0 stored for rounds 1 to 9, 10
// for rounds 10 to 19, and 20 at round 20.
TEST_F(CreateInfoBlockServiceTest, SavesEveryFullBuffer)
{
    auto service = makeService(10);
    for (int round = 1; round <= 20; ++round) {
        ASSERT_TRUE(add(*service));
        EXPECT_EQ(storedBlocks(), static_cast<std::size_t>(round / 10 * 10)) << round;
    }
}

TEST_F(CreateInfoBlockServiceTest, ZeroOrLessSavesEveryAdd)
{
    for (std::int64_t size : {0, -3}) {
        auto service = makeService(size);
        // The second size finds the block saved by the first, so the check is relative.
        const std::size_t before = storedBlocks();
        ASSERT_TRUE(add(*service));
        EXPECT_EQ(storedBlocks(), before + 1);
    }
}

// Released on a worker, or on the main thread (a debug build aborts when the main thread waits
// for another queue): the blocks still buffered are saved on the service's queue after it.
TEST_F(CreateInfoBlockServiceTest, BufferedBlocksAreSavedWhenTheServiceGoes)
{
    for (const bool onMain : {false, true}) {
        SCOPED_TRACE(onMain ? "released on the main thread" : "released on a worker");
        // The second pass starts with the nine blocks of the first, so it must end at 18.
        const std::size_t before = storedBlocks();
        auto service = makeService(CreateInfoBlockService::maxBuffer);
        for (int round = 0; round < 9; ++round) {
            ASSERT_TRUE(add(*service));
        }
        EXPECT_EQ(storedBlocks(), before);
        EXPECT_EQ(pending(*service), 9U);
        // Holding the context keeps its queue reachable after the service is gone.
        const auto context = service->context();
        if (onMain) {
            // release() bypasses the worker deleter, so the destructor runs on this thread.
            delete service.release();
        } else {
            service.reset();
        }
        // An empty task acts as a barrier: once it has run, the save queued before it is done. The
        // main loop then handles main-queue work before the class's blocks are read.
        TestSupport::waitOnQueue(*context, [] {});
        store.runMainLoop();
        EXPECT_EQ(storedBlocks(), before + 9U);
        EXPECT_EQ(item->blocks().size(), before + 9U); // linked to the class, in order
    }
}

// The ten values differ from each other, so two swapped fields would show. The fractions are
// halves, which a float holds exactly, so plain equality is enough.
TEST_F(CreateInfoBlockServiceTest, CopiesAllTenValues)
{
    source->setCadenceMax(1.5F);
    source->setCadenceMin(2.5F);
    source->setPowerMax(3.5F);
    source->setPowerMin(4.5F);
    source->setPulseMax(5.5F);
    source->setPulseMin(6.5F);
    source->setTypeOfBlock(7);
    source->setZoneValue(8);
    source->setStartSeconds(9.5F);
    source->setEndSeconds(10.5F);
    auto service = makeService(1);
    ASSERT_TRUE(add(*service));
    auto blocks = item->blocks();
    ASSERT_EQ(blocks.size(), 1U);
    const auto& copy = *blocks.front();
    EXPECT_NE(blocks.front(), source);
    EXPECT_EQ(std::vector<float>({copy.cadenceMax(), copy.cadenceMin(), copy.powerMax(), copy.powerMin(),
                                  copy.pulseMax(), copy.pulseMin(), copy.startSeconds(), copy.endSeconds()}),
              std::vector<float>({1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F, 9.5F, 10.5F}));
    EXPECT_EQ(copy.typeOfBlock(), 7);
    EXPECT_EQ(copy.zoneValue(), 8);
}

// The second add fills the buffer of two and triggers a save, which fails because the coordinator
// was removed. The third add fails as well but raises the pending count to 3: a failed add has
// still buffered its block, so repeating it would hold that block twice.
TEST_F(CreateInfoBlockServiceTest, FailedSaveKeepsTheBlocksForTheNextTry)
{
    auto service = makeService(2);
    ASSERT_TRUE(add(*service));
    ASSERT_TRUE(store.container->removePersistenCoordinator());
    auto failed = add(*service);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, Error::Code::notPrepared);
    EXPECT_EQ(pending(*service), 2U);
    EXPECT_FALSE(add(*service));
    EXPECT_EQ(pending(*service), 3U);
}

// The container is never prepared, and that error is reported even though the class passed in is
// null.
TEST(CreateInfoBlockServiceMake, NeedsAPreparedStore)
{
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    ManagerContainer container("vexlo3");
    auto service = CreateInfoBlockService::make(container, nullptr, 10);
    ASSERT_FALSE(service);
    EXPECT_EQ(service.error().code, Error::Code::notPrepared);
}

} // namespace
} // namespace VexloContainer
