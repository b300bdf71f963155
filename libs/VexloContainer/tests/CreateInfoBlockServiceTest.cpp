#include <gtest/gtest.h>

#include "VexloContainer/CreateInfoBlockService.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using testing::StoreFixture;
using testing::uuidFrom;

class CreateInfoBlockServiceTest : public ::testing::Test {
protected:
    StoreFixture store;
    std::shared_ptr<MediaItem> item;
    std::shared_ptr<InfoBlock> source = InfoBlock::create();

    void SetUp() override
    {
        item = MediaItem::create(store.main);
        item->setUuid(uuidFrom(1));
        ASSERT_TRUE(store.main->save());
    }

    std::size_t storedBlocks() { return *store.main->count(FetchRequest<InfoBlock>{}); }

    std::unique_ptr<CreateInfoBlockService> makeService(std::int64_t size)
    {
        auto service = CreateInfoBlockService::make(*store.container, item, size);
        EXPECT_TRUE(service);
        return std::move(*service);
    }
};

TEST_F(CreateInfoBlockServiceTest, SavesEveryFullBuffer)
{
    auto service = makeService(10);
    for (int round = 1; round <= 20; ++round) {
        ASSERT_TRUE(service->add(*source));
        EXPECT_EQ(storedBlocks(), static_cast<std::size_t>(round / 10 * 10)) << round;
    }
}

TEST_F(CreateInfoBlockServiceTest, ZeroOrLessSavesEveryAdd)
{
    for (std::int64_t size : {0, -3}) {
        auto service = makeService(size);
        const std::size_t before = storedBlocks();
        ASSERT_TRUE(service->add(*source));
        EXPECT_EQ(storedBlocks(), before + 1);
    }
}

TEST_F(CreateInfoBlockServiceTest, BufferedBlocksAreSavedWhenTheServiceGoes)
{
    {
        auto service = makeService(CreateInfoBlockService::maxBuffer);
        for (int round = 0; round < 9; ++round) {
            ASSERT_TRUE(service->add(*source));
        }
        EXPECT_EQ(storedBlocks(), 0U);
        EXPECT_EQ(service->pendingCount(), 9U);
    }
    EXPECT_EQ(storedBlocks(), 9U);
    EXPECT_EQ(item->blocks().size(), 9U); // linked to the class, in order
}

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
    ASSERT_TRUE(service->add(*source));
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

TEST_F(CreateInfoBlockServiceTest, FailedSaveKeepsTheBlocksForTheNextTry)
{
    auto service = makeService(2);
    ASSERT_TRUE(service->add(*source));
    ASSERT_TRUE(store.container->removePersistenCoordinator());
    auto failed = service->add(*source);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, Error::Code::notPrepared);
    EXPECT_EQ(service->pendingCount(), 2U);
    EXPECT_FALSE(service->add(*source));
    EXPECT_EQ(service->pendingCount(), 3U);
}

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
