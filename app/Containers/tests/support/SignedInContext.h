#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/MediaItemContainer.h"
#include "Domain/Pagination.h"
#include "Domain/PaginationService.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "support/ContextFixture.h"

namespace VexloContainers::testing {

/// A rider's container over the application context of the tests, signed in
/// against the local service's identity server and talking to its training service.
class SignedInContext : public ::testing::Test {
public:
    void SetUp() override
    {
        service().clearFaults();
        // The start-up wrote the loopback default; the service of this process listens elsewhere.
        (void)fixture.defaults->set("k_BASE_URL", service().baseUrl());
        (void)fixture.defaults->set("k_BASE_URL_KEY_CLOAK", service().baseUrl() + "/");
        const auto tokens = service().tokenAnswer(TestSupport::kRider, TestSupport::kRiderPassword);
        accessToken = tokens.at("access_token").get<std::string>();
        refreshToken = tokens.at("refresh_token").get<std::string>();
        fixture.signIn(accessToken, refreshToken);
        container = fixture.context->createAppContainerIfNeeded(fixture.rider(TestSupport::kRider));
        ASSERT_NE(container, nullptr);
    }

    static TestSupport::LocalService& service() { return TestSupport::LocalService::shared(); }

    /// The catalogue's first page, stored; its first class.
    std::shared_ptr<VexloContainer::MediaItem> storeFirstPage()
    {
        auto paging = container->getMediaItemContainer()->getPaginationService();
        const auto main = container->getMainObjectContext();
        paging->start(main);
        paging->pagination()->reset();
        std::vector<std::shared_ptr<VexloContainer::MediaItem>> stored;
        const bool arrived = fixture.runUntil([&] {
            stored = main->fetch(VexloContainer::MediaItem::allItemsIndexOrder()).value_or(decltype(stored){});
            return !stored.empty() && !paging->isDownloading.get();
        });
        paging->cancel();
        return arrived ? stored.front() : nullptr;
    }

    ContextFixture fixture;
    std::string accessToken;
    std::string refreshToken;
    std::shared_ptr<AppContainer> container;
};

} // namespace VexloContainers::testing
