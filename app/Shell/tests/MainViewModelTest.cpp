/*
 * Checks how a MainViewModel built on a real context and a network monitor turns their state into
 * what the window shows: the main content, the network message and the notice. The tests write the
 * context's or monitor's observable values, run the fixture's scheduler, then read the model's own
 * observables. Reading before that run gives the old value, so each change is followed by a run
 * before it is checked.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Domain/Monitor.h"
#include "Domain/NetworkPathSource.h"
#include "Shell/MainViewModel.h"
#include "support/ContextFixture.h"

namespace {

using VexloContainers::testing::ContextFixture;
using VexloDomain::NetworkStatus;
using VexloShell::MainViewModel;
using Content = MainViewModel::Content;

// The order of the members matters: the monitor takes the fixture's scheduler, and the model takes
// the context, the monitor and that scheduler. Destruction runs in reverse, so the model goes
// before what it was built on.
struct Window {
    ContextFixture fixture;
    std::shared_ptr<VexloDomain::Monitor> monitor =
        std::make_shared<VexloDomain::Monitor>(std::make_unique<VexloDomain::AlwaysReachablePath>(), fixture.scheduler);
    MainViewModel model{*fixture.context, monitor, fixture.scheduler};
};

} // namespace

TEST(MainViewModel, WhatFillsTheWindowFollowsTheContextOnALaterTurn)
{
    struct Case {
        const char* name;
        std::optional<std::string> storeError;
        bool storeReady;
        bool keychainReady;
        bool checkingVersion;
        bool needUpdate;
        Content content;
    };
    // The rows follow the precedence from the top down. In the first row the store is not ready
    // and an update is needed, yet the error decides; in the fourth needUpdate is already true,
    // but the running version check still keeps the logo.
    const Case cases[] = {
        {"the store's error wins over the rest", "disk full", false, false, true, true, Content::storeFailed},
        {"the logo while the store opens", std::nullopt, false, true, false, false, Content::loading},
        {"the logo while the keyring waits to be unlocked", std::nullopt, true, false, false, false, Content::loading},
        {"the logo while the version is checked", std::nullopt, true, true, true, true, Content::loading},
        {"the update screen when one is required", std::nullopt, true, true, false, true, Content::update},
        {"else the root content", std::nullopt, true, true, false, false, Content::content},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        auto& context = *window.fixture.context;
        // The store opens first, so nothing it does later overwrites the flags set here.
        ASSERT_TRUE(window.fixture.runUntil(
            [&] { return context.persistentStoreIsReady.get() && context.keychainIsReady.get(); }));
        context.persistentStoreError = c.storeError;
        context.persistentStoreIsReady = c.storeReady;
        context.keychainIsReady = c.keychainReady;
        context.checkingVersion = c.checkingVersion;
        context.needUpdate = c.needUpdate;
        // The five values are written in one turn and the model is read after the run, so the
        // intermediate combinations are not checked.
        window.fixture.run();
        EXPECT_EQ(window.model.content.get(), c.content);
        EXPECT_EQ(window.model.storeError.get(), c.storeError.value_or(""));
    }
}

TEST(MainViewModel, EachUnusableNetworkNamesItsMessage)
{
    struct Case {
        NetworkStatus status;
        std::string message;
    };
    // A denied local network shares the plain disconnected message, while cellular and wifi denial
    // have their own. Connected gives an empty text, which means there is nothing to show.
    const Case cases[] = {
        {NetworkStatus::connected, ""},
        {NetworkStatus::cellularDenied, "internet_not_connected_cellular_denied_message"},
        {NetworkStatus::wifiDenied, "internet_not_connected_wifi_denied_message"},
        {NetworkStatus::disconnected, "internet_not_connected_message"},
        {NetworkStatus::localNetworkDenied, "internet_not_connected_message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Window window;
        window.fixture.run();
        window.monitor->status = c.status;
        EXPECT_EQ(window.model.networkMessage.get(), "") << "read once the status is stored, a turn later";
        window.fixture.run();
        EXPECT_EQ(window.model.networkMessage.get(), c.message);
    }
}

// Without a Secret Service secrets live for this run only: the rider is told once, over whatever
// fills the window, until they dismiss it.
TEST(MainViewModel, TheKeychainsNoticeOfSecretsKeptForThisRunIsShownUntilDismissed)
{
    Window window;
    auto& context = *window.fixture.context;
    ASSERT_TRUE(window.fixture.runUntil([&] { return context.keychainIsReady.get(); }));
    window.fixture.run();
    EXPECT_EQ(window.model.notice.get(), "keychain_unavailable_message");

    window.model.dismissNotice();
    window.fixture.run();
    EXPECT_EQ(window.model.notice.get(), "");
    // Dismissing clears the notice in the context as well as in the model, so the old text has no
    // source left to come back from.
    EXPECT_FALSE(context.notice.get());

    context.showNotice("keychain_removal_refused_message");
    window.fixture.run();
    EXPECT_EQ(window.model.notice.get(), "keychain_removal_refused_message");
}
