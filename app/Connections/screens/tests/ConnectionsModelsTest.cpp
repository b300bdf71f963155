// The connections' Qt edges headless on virtual time, over a connection service whose networks
// manager answers as the test says.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectSectionModel.h"
#include "Connections/ConnectSection.h"
#include "Connections/ThirdPartiesViewModel.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Foundation/UserDefaults.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerProtocol.h"
#include "ThirdPartiesScreenModel.h"

namespace VexloConnections {
namespace {

using Network = RouteShareLib::ThirdPartiesAvalilableNetworks;

/// Records what the service asks; the test answers through the service's delegate calls.
struct AnsweringManager final : RouteShareLib::ThirdPartiesNetworksManagerProtocol {
    // Each entry is a verb and the network's raw value, such as "remove STRAVA", in the order of
    // the requests. The tests compare whole strings, so a change of wording here must be made
    // there too.
    std::vector<std::string> calls;
    // The delegate is dropped, so no request is ever answered by itself: the service stays waiting
    // until the test calls one of its onNetwork methods.
    void setDelegate(std::weak_ptr<RouteShareLib::ThirdPartiesNetworksManagerDelegate>) override {}
    void requestAuth(const RouteShareLib::ThirdPartiesNetworksUser&, std::int64_t, const std::string&,
                     const std::string&, std::weak_ptr<VexloApiUser::PresentationContextProviding>,
                     Network network) override
    {
        calls.push_back("auth " + std::string(rawValue(network)));
    }
    void completeAuthentication(const std::string&, const RouteShareLib::ThirdPartiesNetworksUser&, Network) override {}
    void getStatus(const RouteShareLib::ThirdPartiesNetworksUser&, Network network) override
    {
        calls.push_back("status " + std::string(rawValue(network)));
    }
    void deauthenticate(const RouteShareLib::ThirdPartiesNetworksUser&, Network network) override
    {
        calls.push_back("remove " + std::string(rawValue(network)));
    }
};

class ConnectionsModelsTest : public ::testing::Test {
protected:
    /// Answers the two status questions of a new service: Strava `strava`, Garmin not linked.
    void answerStart(bool strava)
    {
        // The answer carries a bool and no network, so the order decides which network it belongs
        // to: the first is Strava's, the second Garmin's.
        service->onNetworkStatus(strava);
        service->onNetworkStatus(false);
        // What the models post to `main` runs only when the virtual scheduler is driven. Without
        // this step a test would still read the look from before the answers.
        main.runUntilIdle();
    }

    // Declared before the service so that it is destroyed after it. The models the tests build on
    // it are locals and go earlier still.
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<AnsweringManager> manager = std::make_shared<AnsweringManager>();
    // There is no HTTP client and no analytics callback: requests end in the recording manager,
    // and a change of the link is reported nowhere.
    std::shared_ptr<VexloDomain::ThridPartiesService> service = VexloDomain::ThridPartiesService::create(
        {nullptr, manager, {}}, RouteShareLib::ThirdPartiesNetworksUser("token", "ABC"));
};

// One screen model is led through waiting, linked, unlinking and a failed unlink, so each step
// depends on the state the one before it left.
TEST_F(ConnectionsModelsTest, TheButtonsLookFollowsTheService)
{
    ThirdPartiesScreenModel screen(std::make_shared<ThirdPartiesViewModel>(service), main);
    EXPECT_EQ(screen.buttonLook(), ThirdPartiesScreenModel::Loading) << "before the service's first answer";
    // There are two description texts and no third for waiting: until Strava is known to be
    // linked, the text is the disconnected one.
    EXPECT_EQ(screen.descriptionKey(), "strava_description_disconnected");

    answerStart(true);
    EXPECT_EQ(screen.buttonLook(), ThirdPartiesScreenModel::Disconnect);
    EXPECT_EQ(screen.descriptionKey(), "strava_description_connected");

    screen.toggleConnection();
    // Checked before the scheduler runs: the press reaches the manager within the call itself,
    // while the new look arrives only after runUntilIdle.
    EXPECT_EQ(manager->calls.back(), "remove STRAVA");
    main.runUntilIdle();
    EXPECT_EQ(screen.buttonLook(), ThirdPartiesScreenModel::Loading) << "whichever way the link stands";
    screen.toggleConnection();
    EXPECT_EQ(manager->calls.back(), "remove STRAVA") << "the placeholder takes no press";
    // The last entry would read "remove STRAVA" after a second request too, so the count is what
    // proves that the press during loading sent nothing.
    EXPECT_EQ(std::count(manager->calls.begin(), manager->calls.end(), "remove STRAVA"), 1);

    // The unlink fails: the same look as before the press comes back, with the server's words.
    RouteShareLib::ThridPartiesNetworksManagerError failure;
    // Both texts are set so that the alert check below shows which one wins: the server's message
    // is preferred to the description.
    failure.description = "An error ocurred from VEXLO API";
    failure.originalErrorMessage = "Strava is resting";
    service->onNetworkDisconnectError(failure);
    main.runUntilIdle();
    EXPECT_EQ(screen.buttonLook(), ThirdPartiesScreenModel::Disconnect);
    EXPECT_EQ(screen.alertMessage(), "Strava is resting");
    screen.dismissAlert();
    // The dismissal is followed by a run of the scheduler before the text is read again, like the
    // other changes of state.
    main.runUntilIdle();
    EXPECT_TRUE(screen.alertMessage().isEmpty());
}

// Calls the static choice of text directly, without a screen: an absent message and an empty one
// both fall back to the description, and a text that is not empty replaces it.
TEST_F(ConnectionsModelsTest, AFailureWithoutTheServersWordsShowsItsDescription)
{
    RouteShareLib::ThridPartiesNetworksManagerError failure;
    failure.description = "Malformed redirect url";
    EXPECT_EQ(ThirdPartiesViewModel::alertMessage(failure), "Malformed redirect url");
    // Now the optional holds a value, but an empty one. A check for presence alone would show a
    // blank alert here.
    failure.originalErrorMessage = "";
    EXPECT_EQ(ThirdPartiesViewModel::alertMessage(failure), "Malformed redirect url");
    failure.originalErrorMessage = "access_denied";
    EXPECT_EQ(ThirdPartiesViewModel::alertMessage(failure), "access_denied");
}

TEST_F(ConnectionsModelsTest, TheBannerShowsUntilDismissedOrLinked)
{
    struct Case {
        const char* name;
        // With nullopt the key is never written, which is a different case from a stored true even
        // though both show the banner.
        std::optional<Foundation::DefaultsValue> stored;
        bool stravaLinked;
        bool shown;
    };
    // The banner is hidden in two of the rows: a stored false, or Strava linked with nothing
    // stored. A stored text such as "yes" does not hide it, so a value of the wrong type cannot
    // make the banner vanish.
    const Case cases[] = {
        {"nothing stored", std::nullopt, false, true},
        {"stored true", Foundation::DefaultsValue(true), false, true},
        {"stored false", Foundation::DefaultsValue(false), false, false},
        {"stored text", Foundation::DefaultsValue(std::string("yes")), false, true},
        {"Strava linked", std::nullopt, true, false},
    };
    // Every row gets its own defaults, service and banner, so neither a stored value nor a link
    // can leak from one row to the next. The scheduler is shared and is run until idle before each
    // check.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto defaults = Foundation::UserDefaults::makeInMemory();
        if (testCase.stored) {
            ASSERT_TRUE(defaults->set(ConnectSection::showConnectKey, *testCase.stored).has_value());
        }
        auto fresh = VexloDomain::ThridPartiesService::create({nullptr, std::make_shared<AnsweringManager>(), {}},
                                                              RouteShareLib::ThirdPartiesNetworksUser("t", "ABC"));
        // Both answers are given before the banner exists, so it has to pick up the state the
        // service already holds and not just later changes.
        fresh->onNetworkStatus(testCase.stravaLinked);
        fresh->onNetworkStatus(false);
        ConnectSectionModel banner(
            std::make_shared<ConnectSection>(defaults),
            std::make_unique<ThirdPartiesScreenModel>(std::make_shared<ThirdPartiesViewModel>(fresh), main), main);
        main.runUntilIdle();
        EXPECT_EQ(banner.shown(), testCase.shown);
    }
}

TEST_F(ConnectionsModelsTest, DismissingTheBannerIsStoredAndOutlivesAChangeOfTheLink)
{
    auto defaults = Foundation::UserDefaults::makeInMemory();
    answerStart(false);
    ConnectSectionModel banner(
        std::make_shared<ConnectSection>(defaults),
        std::make_unique<ThirdPartiesScreenModel>(std::make_shared<ThirdPartiesViewModel>(service), main), main);
    // Read without running the scheduler again: the service was answered before the banner was
    // built, so its first state is already right.
    EXPECT_TRUE(banner.shown());
    banner.dontShowAgain();
    main.runUntilIdle();
    EXPECT_FALSE(banner.shown());
    // A missing value would become true through value_or and fail the check, so this passes only
    // when false was really written.
    EXPECT_EQ(defaults->boolean(ConnectSection::showConnectKey).value_or(true), false);

    // A link made and removed elsewhere: the card stays dismissed, and a new one reads false.
    service->onNetworkConnected(Network::STRAVA);
    // After the connected call the service gets a status as well, and the same again after the
    // disconnect. All four calls are made before the scheduler runs, so the banner is checked once
    // they have all been delivered.
    service->onNetworkStatus(true);
    service->onNetworkDisconnected(Network::STRAVA);
    service->onNetworkStatus(false);
    main.runUntilIdle();
    EXPECT_FALSE(banner.shown());
    // A second ConnectSection over the same defaults shares nothing else with the banner's, so its
    // answer rests on the stored value.
    EXPECT_FALSE(ConnectSection(defaults).isShown(false));
}

} // namespace
} // namespace VexloConnections
