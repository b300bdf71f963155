#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloWorkout::TestDoubles {

/// One stored training block: its start and end (s) and power range (% FTP).
struct BlockSpec {
    float start;
    float end;
    float powerMin;
    float powerMax;
};

/// A class and a rider saved in a store's main context, as the application holds them when a
/// class is started.
/// Thread contract: the test thread (the store's main context).
struct ClassFixture {
    ClassFixture(VexloContainer::testing::StoreFixture& store, const std::vector<BlockSpec>& blocks,
                 std::int64_t durationMs, std::uint8_t seed = 40)
    {
        mediaItem = VexloContainer::MediaItem::create(store.main);
        mediaItem->setUuid(VexloContainer::testing::uuidFrom(seed));
        mediaItem->setTitle("Endurance Ride");
        mediaItem->setDuration(durationMs);
        mediaItem->setVideoUrl("http://127.0.0.1/class.mp4");
        mediaItem->setUrlThumbnailSmall("http://127.0.0.1/class.jpg");
        mediaItem->setJsonUrl("http://127.0.0.1/class.json");
        for (const auto& spec : blocks) {
            auto block = VexloContainer::InfoBlock::create(store.main);
            block->setStartSeconds(spec.start);
            block->setEndSeconds(spec.end);
            block->setPowerMin(spec.powerMin);
            block->setPowerMax(spec.powerMax);
            block->setPulseMin(60);
            block->setPulseMax(75);
            block->setCadenceMin(85);
            block->setCadenceMax(95);
            mediaItem->addToBlocks(block);
        }
        user = VexloContainer::User::create(store.main);
        user->setUuid(VexloContainer::testing::uuidFrom(static_cast<std::uint8_t>(seed + 1)));
        user->setFtp(200.0f);
        user->setWeight(72'999);
        user->setFcMax(190);
        user->setGender(2);
        EXPECT_TRUE(store.main->save().has_value());
    }

    std::shared_ptr<VexloContainer::MediaItem> mediaItem;
    std::shared_ptr<VexloContainer::User> user;
};

} // namespace VexloWorkout::TestDoubles
