/*
 * Supplies the signed-in rider that the profile tests start from. Set-up signs in at the local
 * service, downloads the rider into an in-memory store and builds a real user service over that
 * record. The service is wrapped in a counter, so a test can wait for an update to end, and the
 * logout is replaced by one that ends on the test's command. Requests go to a shared local service
 * that records them and can be told to fail, so its faults and recordings are cleared around each
 * test.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Dispatch/DispatchQueue.h"
#include "Domain/GetProfileService.h"
#include "Domain/LogoutUseCase.h"
#include "Domain/UserService.h"
#include "Reactive/PassthroughSubject.h"
#include "VexloApiUser/UserClient.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureManager.h"
#include "support/FixedAuthentication.h"
#include "support/PumpUntil.h"
#include "support/StoreFixture.h"
#include "support/UserService.h"

namespace VexloProfile::testing {

/// Counts its sign-outs; each ends when the test sends on `ended`.
struct CountingLogout final : VexloDomain::LogoutUseCase {
    int count = 0;
    Reactive::PassthroughSubject<VexloDomain::LogoutOutcome, Reactive::Never> ended;
    void execute() override { ++count; }
    // Counts the call and hands out the test's own subject, so the caller sees the sign-out as
    // running until the test sends an outcome.
    Reactive::AnyPublisher<VexloDomain::LogoutOutcome, Reactive::Never> signOut() override
    {
        execute();
        return ended.eraseToAnyPublisher();
    }
};

/// The real user service, counting the updates that ended (either way).
struct CountingUserService final : VexloDomain::UserServiceType {
    explicit CountingUserService(std::shared_ptr<VexloDomain::UserService> service) : real(std::move(service)) {}
    std::shared_ptr<VexloContainer::User> user() const override { return real->user(); }
    void setUser(std::shared_ptr<VexloContainer::User> user) override { real->setUser(std::move(user)); }
    void logout() override { real->logout(); }
    Reactive::AnyPublisher<VexloDomain::LogoutOutcome, Reactive::Never> signOut() override { return real->signOut(); }
    void getProfile() override { real->getProfile(); }
    void update(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                std::function<void(const std::expected<void, VexloDomain::ProfileError>&)> completion) override
    {
        // The callback captures this wrapper by raw pointer, so the wrapper must outlive the
        // updates it has started.
        real->update(context, [this, completion](const auto& outcome) {
            // Goes up on success and on failure, and before the caller's completion. A test that
            // sees the new count may still have to wait for what the completion does.
            ++ended;
            // Callers may pass an empty function, as the tests do when they play the
            // questionnaire; calling it unchecked would throw.
            if (completion) {
                completion(outcome);
            }
        });
    }
    std::optional<Reactive::AnyPublisher<Reactive::Void, VexloDomain::ProfileError>> refreshTokenIfNeeded() override
    {
        return real->refreshTokenIfNeeded();
    }

    std::shared_ptr<VexloDomain::UserService> real;
    int ended = 0;
};

/// The local service's rider signed in and downloaded into an in-memory store (main queue on
/// virtual time), with a real user service over that record: what the profile screen and the
/// questionnaire work on.
class SignedInRiderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The local service is shared between tests, so a fault left behind would break the
        // sign-in or the download below.
        service().clearFaults();
        authentication->signIn(service());
        // Needs the sign-in above: the access token is dereferenced here and comes from that step.
        profiles->getProfile(TestSupport::kRider, *authentication->access, authentication->refresh, store.main);
        // The download ends asynchronously. The rider must be there before it is read on the next
        // line and passed to the user service.
        ASSERT_TRUE(pump([&] { return profiles->user.get() != nullptr; }));
        rider = profiles->user.get();
        // Forgets the requests made by the set-up, so the tests see their own traffic alone.
        service().clearRecorded();
        // Gets the same record, store and profile service that the tests hold, so a change made
        // through one is seen through the others.
        userService = std::make_shared<VexloDomain::UserService>(
            VexloDomain::UserService::Dependencies{.user = rider,
                                                   .mainContext = store.main,
                                                   .authentication = authentication,
                                                   .keychainController = keychain,
                                                   .logoutUseCase = logout,
                                                   .getProfileService = profiles,
                                                   .client = client},
            Dispatch::DispatchQueue::main());
        counting = std::make_shared<CountingUserService>(userService);
    }
    void TearDown() override { service().clearFaults(); }

    static TestSupport::LocalService& service() { return VexloApiUser::testing::userService(); }
    bool pump(const std::function<bool()>& done) { return VexloDomain::testing::pumpUntil(store, done); }

    /// The bodies of the profile updates the service received.
    static std::vector<nlohmann::json> updates()
    {
        std::vector<nlohmann::json> bodies;
        for (const auto& request : service().recorded()) {
            // Keeps PUT requests under the users path and skips the rest, such as profile
            // downloads. The bodies stay in the order of the recording, so the last one is the
            // latest save.
            if (request["method"] == "PUT" && request["path"].get<std::string>().starts_with("/users/")) {
                bodies.push_back(nlohmann::json::parse(request["body"].get<std::string>()));
            }
        }
        return bodies;
    }

    // Declared first, so it is destroyed after the services below that work on its context.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<const VexloApiUser::UserClient> client = std::make_shared<const VexloApiUser::UserClient>(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    std::shared_ptr<CountingLogout> logout = std::make_shared<CountingLogout>();
    std::shared_ptr<VexloDomain::testing::FixedAuthentication> authentication =
        std::make_shared<VexloDomain::testing::FixedAuthentication>();
    // Must stay above the keychain controller, which is initialised from it.
    VexloKeychain::SecureManager manager{std::nullopt,
                                         std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.test", std::nullopt),
                                         VexloKeychain::KeychainStorage::make(nullptr)};
    std::shared_ptr<VexloKeychain::KeychainController> keychain =
        std::make_shared<VexloKeychain::KeychainController>(manager, "vexlo.test");
    // Uses the client and the logout in its initialiser, so both have to be declared earlier:
    // members are initialised in the order of declaration.
    std::shared_ptr<VexloDomain::GetProfileService> profiles =
        std::make_shared<VexloDomain::GetProfileService>(client, logout, Dispatch::DispatchQueue::main());
    std::shared_ptr<VexloContainer::User> rider;
    std::shared_ptr<VexloDomain::UserService> userService;
    std::shared_ptr<CountingUserService> counting;
};

} // namespace VexloProfile::testing
