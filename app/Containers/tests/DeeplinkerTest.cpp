/*
 * Pins down how a link becomes a published destination and how a group of subscriptions is
 * cancelled together. `handle` takes a parsed address and may assign `link`, which sends its
 * current value to a new subscriber and then each later assignment, so the tests count deliveries
 * to tell "set to none" from "left alone". The subscription holder keeps its entries after
 * cancelling them and takes new ones afterwards.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/Deeplinker.h"
#include "Containers/GlobalSubscribers.h"

namespace VexloContainers {
namespace {

using Deeplink = Deeplinker::Deeplink;

TEST(DeeplinkerTest, LinksOfTheSchemeBecomeDestinations)
{
    struct Case {
        const char* url;
        std::optional<Deeplink> expected;
    };
    // The link's host has to be part of a destination's name, not the reverse: "log" finds login,
    // while "dashboards" is longer than "dashboard" and finds nothing. "details" fits both
    // classDetails and activityDetails and gives the first. The query key must be the whole word
    // `id`, in either letter case.
    const std::vector<Case> cases{
        {"vexlofitness://dashboard", Deeplink{std::nullopt, Host::dashboard}},
        {"vexlofitness://ClassDetails?id=42", Deeplink{"42", Host::classDetails}},
        // Containment: "class" is part of "listofclass", which comes first.
        {"vexlofitness://class?ID=7", Deeplink{"7", Host::listOfClass}},
        {"vexlofitness://details", Deeplink{std::nullopt, Host::classDetails}},
        {"vexlofitness://log", Deeplink{std::nullopt, Host::login}},
        {"vexlofitness://activitydetails?id=1&id=2", Deeplink{"1", Host::activityDetails}},
        {"vexlofitness://activitydetails?id", Deeplink{std::nullopt, Host::activityDetails}},
        {"vexlofitness://activitydetails?ident=5", Deeplink{std::nullopt, Host::activityDetails}},
        {"vexlofitness://dashboards", std::nullopt},
        {"vexlofitness://profile", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Deeplinker linker;
        // Starting from a filled link shows that an unknown host overwrites it with none.
        linker.link = Deeplink{"before", Host::login};
        Reactive::AnyCancellable subscription;
        std::vector<std::optional<Deeplink>> values;
        subscription =
            linker.link.publisher().sink([&](const std::optional<Deeplink>& link) { values.push_back(link); });
        linker.handle(Foundation::Url::parse(c.url).value());
        ASSERT_EQ(values.size(), 2U) << "the current link, then the new one (none included)";
        EXPECT_EQ(values.back(), c.expected);
        EXPECT_EQ(linker.link.get(), c.expected);
    }
}

TEST(DeeplinkerTest, OtherSchemesChangeNothing)
{
    // The scheme is compared as a whole: neither a longer nor a shorter one passes.
    for (const char* url : {"https://dashboard", "VEXLOFITNESS-x://dashboard", "vexlo://login"}) {
        SCOPED_TRACE(url);
        Deeplinker linker;
        linker.link = Deeplink{"3", Host::login};
        int deliveries = 0;
        auto subscription = linker.link.publisher().sink([&](const auto&) { ++deliveries; });
        linker.handle(Foundation::Url::parse(url).value());
        // That one delivery comes from subscribing; a second would mean that `handle` assigned the
        // link, even to an equal value.
        EXPECT_EQ(deliveries, 1) << "only the current value";
        EXPECT_EQ(linker.link.get(), (Deeplink{"3", Host::login}));
    }
}

TEST(DeeplinkerTest, EqualityAndRepublishing)
{
    EXPECT_NE((Deeplink{"1", Host::dashboard}), (Deeplink{std::nullopt, Host::dashboard}));
    EXPECT_EQ((Deeplink{std::nullopt, Host::dashboard}), (Deeplink{std::nullopt, Host::dashboard}));
    EXPECT_TRUE((Deeplink{std::nullopt, Host::login}).isLogin());
    EXPECT_FALSE((Deeplink{std::nullopt, Host::dashboard}).isLogin());

    Deeplinker linker;
    int deliveries = 0;
    auto subscription = linker.link.publisher().sink([&](const auto&) { ++deliveries; });
    linker.link = Deeplink{std::nullopt, Host::listOfClass};
    linker.link = Deeplink{std::nullopt, Host::listOfClass};
    // One delivery on subscribing, then one for each of the two assignments.
    EXPECT_EQ(deliveries, 3) << "an equal value is published again";
}

TEST(GlobalSubscribersTest, ResetCancelsEverySubscriptionAndKeepsTheEntries)
{
    GlobalSubscribers subscribers;
    int cancelled = 0;
    auto shared = std::make_shared<Reactive::AnyCancellable>([&] { ++cancelled; });
    subscribers.add(shared);
    subscribers.add(shared);
    EXPECT_EQ(subscribers.size(), 1U) << "the same subscription is held once";
    subscribers.add(Reactive::AnyCancellable([&] { ++cancelled; }));
    subscribers.cancelAll();
    // Two, not three: the subscription added twice runs its callback once.
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(subscribers.size(), 2U);

    bool laterCancelled = false;
    subscribers.add(Reactive::AnyCancellable([&] { laterCancelled = true; }));
    EXPECT_FALSE(laterCancelled) << "a subscription added after a reset stays live";
    subscribers.cancelAll();
    EXPECT_TRUE(laterCancelled);
}

} // namespace
} // namespace VexloContainers
