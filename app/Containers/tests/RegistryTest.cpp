#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/ManagerStatesActivityRegistry.h"

namespace VexloContainers {
namespace {

using VexloUseCases::RegisterReferences;
using Kind = VexloUseCases::VexloDezedozStates::Kind;

TEST(RegistryTest, OnlyTheEightScreenNamesLetterForLetter)
{
    EXPECT_EQ(registerReference("launcScreen"), RegisterReferences::launcScreen);
    EXPECT_EQ(registerReference("detailMediaItem"), RegisterReferences::detailMediaItem);
    EXPECT_EQ(registerReference("profile"), RegisterReferences::profile);
    for (const char* text : {"launchScreen", "LauncScreen", "Dashboard", "history ", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(registerReference(text), std::nullopt);
    }
}

TEST(RegistryTest, TheActivityServiceReportsIntoTheRegistry)
{
    auto states = std::make_shared<VexloUseCases::ManagerStates>();
    ManagerStatesActivityRegistry registry(states);
    registry.downloading("history", "https://example.test/a.json");
    ASSERT_TRUE(states->state(RegisterReferences::history).has_value());
    EXPECT_EQ(states->state(RegisterReferences::history)->kind, Kind::loading);
    registry.empty("history");
    EXPECT_EQ(states->state(RegisterReferences::history)->kind, Kind::empty);
    EXPECT_EQ(states->states.get().size(), 1U) << "one state per screen";
    registry.empty("nowhere");
    EXPECT_EQ(states->states.get().size(), 1U) << "an unknown screen is ignored";

    states.reset();
    EXPECT_NO_FATAL_FAILURE(registry.empty("history")) << "a registry that is gone is left alone";
}

} // namespace
} // namespace VexloContainers
