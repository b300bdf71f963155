#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPointer>

#include "AppCoordinator.h"
#include "Containers/AppContainer.h"
#include "FullScreenPresenter.h"
#include "VexloContainer/MediaItem.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::testing::ContextFixture;

/// A presenter over a coordinator that builds a class detail, which places its sheets above the
/// sheet that shows it, and a device list; each screen made is a new object.
struct Sheets {
    ContextFixture fixture;
    std::shared_ptr<VexloContainers::AppContainer> container;
    std::unique_ptr<AppCoordinator> coordinator;
    std::unique_ptr<FullScreenPresenter> presenter;
    FullScreenPresenter* above = nullptr;

    Sheets()
    {
        fixture.signIn();
        container = fixture.context->createAppContainerIfNeeded(fixture.rider("rider@vexlo.test"));
        const auto screen = [](VexloContainers::AppContainer&, const VexloScreens&) {
            return std::make_unique<QObject>();
        };
        coordinator = std::make_unique<AppCoordinator>(
            container,
            AppCoordinator::Factories{
                {VexloScreens(VexloScreens::Detail{}).id(),
                 {QUrl("qrc:/Catalogue/DetailMediaItemView.qml"), screen,
                  [this](QObject&, FullScreenPresenter& shownIn) { above = &shownIn.sheetsAbove(); }}},
                {VexloScreens(VexloScreens::ListDevices{}).id(), {QUrl("qrc:/Devices/ListDevices.qml"), screen}},
            });
        presenter = std::make_unique<FullScreenPresenter>(*coordinator);
    }

    /// The detail of the class `number` (0 to 2).
    [[nodiscard]] VexloScreens detail(int number)
    {
        while (classes.size() <= std::size_t(number)) {
            auto item = VexloContainer::MediaItem::create(fixture.context->mainObjectContext());
            item->setUuid(Foundation::Uuid::random());
            classes.push_back(item);
        }
        return VexloScreens::Detail{{classes[std::size_t(number)], {}}};
    }

    std::vector<std::shared_ptr<VexloContainer::MediaItem>> classes;
};

TEST(FullScreenPresenterTest, ASheetAskedForOverASheetOpensOverItAndLeavesItAsItWas)
{
    Sheets sheets;
    auto& under = *sheets.presenter;
    std::vector<std::string> changes;
    QObject::connect(&under, &FullScreenPresenter::itemChanged, [&] { changes.emplace_back("under"); });
    int emptied = 0;

    under.present(sheets.detail(1), std::nullopt, [&] { ++emptied; });
    ASSERT_NE(sheets.above, nullptr) << "the detail placed its sheets above it";
    auto& above = *sheets.above;
    EXPECT_EQ(under.above(), &above);
    QObject::connect(&above, &FullScreenPresenter::itemChanged, [&] { changes.emplace_back("above"); });
    const QPointer<QObject> detail(under.screen());
    ASSERT_FALSE(detail.isNull());
    changes.clear();

    struct Step {
        const char* name;
        std::function<void()> act;
        bool underOpen;
        bool aboveOpen;
        std::vector<std::string> changes;
        int emptied;
    };
    const std::vector<Step> steps{
        {"the device list over the detail",
         [&] { above.present(VexloScreens::ListDevices{}); },
         true,
         true,
         {"above"},
         0},
        {"the device list closed", [&] { above.dismiss(); }, true, false, {"above"}, 0},
        {"asked for again", [&] { above.present(VexloScreens::ListDevices{}); }, true, true, {"above"}, 0},
        {"the detail closed under it: the list goes first",
         [&] { under.dismiss(); },
         false,
         false,
         {"above", "under"},
         1},
        {"closed again: nothing", [&] { under.dismiss(); }, false, false, {}, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        changes.clear();
        step.act();
        EXPECT_EQ(under.isOpen(), step.underOpen);
        EXPECT_EQ(above.isOpen(), step.aboveOpen);
        EXPECT_EQ(changes, step.changes);
        EXPECT_EQ(emptied, step.emptied);
        if (step.underOpen) {
            EXPECT_EQ(under.screen(), detail.data()) << "the detail under the sheet is the same, not rebuilt";
        }
    }
}

TEST(FullScreenPresenterTest, APickLeavingTheSheetIsToldOnceHoweverItLeaves)
{
    Sheets sheets;
    auto& presenter = *sheets.presenter;
    std::vector<int> emptied;
    const auto present = [&](int uuid) {
        presenter.present(sheets.detail(uuid), std::nullopt, [&emptied, uuid] { emptied.push_back(uuid); });
    };

    present(0);
    present(1);
    emptied.clear();
    sheets.above->present(VexloScreens::ListDevices{});
    // Another pick in its place: the first is told, once the second is shown; what the first
    // asked for goes with it.
    present(2);
    EXPECT_EQ(emptied, std::vector{1});
    EXPECT_EQ(presenter.item(), sheets.detail(2));
    EXPECT_FALSE(sheets.above->isOpen());

    presenter.dismiss();
    presenter.dismiss();
    EXPECT_EQ(emptied, (std::vector{1, 2}));

    // A pick presented without a listener leaves none behind for the next.
    presenter.present(sheets.detail(3));
    presenter.dismiss();
    EXPECT_EQ(emptied, (std::vector{1, 2}));
}

} // namespace
} // namespace VexloShell
