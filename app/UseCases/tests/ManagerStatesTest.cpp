#include <vector>

#include <gtest/gtest.h>

#include "UseCases/ManagerStates.h"

namespace {

using VexloUseCases::ManagerStates;
using VexloUseCases::RegisterReferences;
using VexloUseCases::VexloDezedozStates;
using Kind = VexloDezedozStates::Kind;

TEST(ManagerStatesTest, KeepsTheLatestStateOfEachScreenAndAnnouncesEveryChange)
{
    ManagerStates registry;
    int announced = 0;
    std::vector<std::size_t> sizes;
    auto willChange = registry.objectWillChange.sink([&](const auto&) { ++announced; });
    auto seen = registry.states.publisher().sink([&](const auto& states) { sizes.push_back(states.size()); });

    registry.update(VexloDezedozStates::loading(RegisterReferences::history));
    registry.update(VexloDezedozStates::withElement(Kind::uploading, RegisterReferences::inGame, std::nullopt));
    registry.update(VexloDezedozStates::failure(RegisterReferences::history, {"offline"}));

    ASSERT_EQ(registry.states.get().size(), 2U);
    EXPECT_EQ(registry.state(RegisterReferences::history)->kind, Kind::failure);
    EXPECT_EQ(registry.state(RegisterReferences::history)->error->description, "offline");
    EXPECT_EQ(registry.state(RegisterReferences::inGame)->kind, Kind::uploading);
    EXPECT_FALSE(registry.state(RegisterReferences::profile));

    registry.removeAll();
    EXPECT_TRUE(registry.states.get().empty());
    EXPECT_EQ(announced, 4);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1, 2, 2, 0}));
}

} // namespace
