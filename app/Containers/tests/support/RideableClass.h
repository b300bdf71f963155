#pragma once

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "Components/MediaItemAndAnalytics.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloContainers::testing {

/// A saved class of `blocks` one-minute training blocks with a video address, its uuid's bytes
/// all `seed`; picked with no analytics context.
inline VexloComponents::MediaItemAndAnalytics rideableClass(const std::shared_ptr<VexloContainer::ObjectContext>& main,
                                                            int blocks, std::uint8_t seed)
{
    auto item = VexloContainer::MediaItem::create(main);
    VexloContainer::Uuid::Bytes bytes{};
    bytes.fill(seed);
    item->setUuid(VexloContainer::Uuid(bytes));
    item->setTitle("Endurance Ride");
    item->setDuration(blocks * 60'000);
    item->setVideoUrl("http://127.0.0.1/class.mp4");
    for (int index = 0; index < blocks; ++index) {
        auto block = VexloContainer::InfoBlock::create(main);
        block->setStartSeconds(static_cast<float>(index * 60));
        block->setEndSeconds(static_cast<float>(index * 60 + 59));
        item->addToBlocks(block);
    }
    EXPECT_TRUE(main->save().has_value());
    return {item, {}};
}

} // namespace VexloContainers::testing
