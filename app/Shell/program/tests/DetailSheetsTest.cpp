/*
 * Checks the two-way link between a class detail and the sheet presenter. A press or a class start
 * on the detail asks for a screen, which opens as the presenter's item; when that item is
 * dismissed or replaced, the detail's request is cleared, and when the detail takes the request
 * back, the sheet closes. DetailOverPresenter builds both ends and joins them. The last test
 * drives only the presenter, for the size and window cover that go with each pick.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppCoordinator.h"
#include "Catalogue/DetailMediaItemViewModel.h"
#include "Components/ClassPlayer.h"
#include "DetailScreenModel.h"
#include "DetailSheets.h"
#include "Devices/SemaphoreService.h"
#include "Dispatch/DispatchQueue.h"
#include "FullScreenPresenter.h"
#include "VexloContainer/MediaItem.h"
#include "support/CatalogueServices.h"
#include "support/SubjectSemaphoreDelegate.h"

namespace VexloShell {
namespace {

/// A class detail over a real class player with no device connected, wired to the shell's real
/// presenter as the program wires it; the main queue runs on virtual time.
struct DetailOverPresenter {
    // The answers a start depends on are fixed here: no device is ever connected, so a start with
    // a complete profile ends in the device question, while `profileIncomplete` sends it to the
    // questionnaire instead.
    explicit DetailOverPresenter(bool profileIncomplete)
        : player(std::make_shared<VexloComponents::ClassPlayer>(
              Dispatch::DispatchQueue::main(),
              VexloComponents::ClassPlayer::Rider{
                  .isProfileIncomplete = [profileIncomplete] { return profileIncomplete; },
                  .anyDeviceConnected = [] { return false; }},
              VexloComponents::ClassPlayer::HandOff{}))
    {
        auto item = VexloContainer::MediaItem::create(services.store.main);
        item->setUuid(VexloContainer::testing::uuidFrom(7));
        item->setTitle("Class");
        auto viewModel = VexloCatalogue::DetailMediaItemViewModel::make(
            {item, {}}, {services.media, services.paging, services.store.main, {}, nullptr, nullptr},
            Dispatch::DispatchQueue::main());
        detail = std::make_unique<VexloCatalogue::DetailScreenModel>(
            VexloCatalogue::DetailScreenModel::Dependencies{viewModel, player, services.store.main, nullptr, nullptr,
                                                            VexloDevices::SemaphoreService::create(readiness)},
            nullptr, Dispatch::DispatchQueue::main());
        new DetailSheets(*detail, presenter);
    }

    VexloCatalogue::testing::CatalogueServices services;
    std::shared_ptr<VexloComponents::ClassPlayer> player;
    std::shared_ptr<VexloDevices::testing::SubjectSemaphoreDelegate> readiness =
        std::make_shared<VexloDevices::testing::SubjectSemaphoreDelegate>();
    // No container and no factories: the tests compare the pick the presenter holds, so no view
    // has to be made for it. Declared ahead of the presenter, which is constructed from it.
    AppCoordinator coordinator{nullptr, {}};
    FullScreenPresenter presenter{coordinator};
    // The last member, so it is destroyed first, while the presenter, the player and the services
    // it was built on are still there.
    std::unique_ptr<VexloCatalogue::DetailScreenModel> detail;
};

TEST(DetailSheetsTest, TheSheetTheStartAsksForOpensAndItsGoingClearsTheRequest)
{
    enum class Ask { readinessButton, questionsGoToDevices, startWithIncompleteProfile };
    enum class Going { dismissed, replacedByAnotherPick, requestTakenBack };
    struct Case {
        const char* name;
        Ask ask;
        Going going;
        std::optional<VexloScreens> sheet;
    };
    const Case cases[] = {
        {"the readiness button, the sheet closed", Ask::readinessButton, Going::dismissed, VexloScreens::ListDevices{}},
        {"the question's go to devices, the sheet closed", Ask::questionsGoToDevices, Going::dismissed,
         VexloScreens::ListDevices{}},
        {"an incomplete profile, the sheet closed", Ask::startWithIncompleteProfile, Going::dismissed,
         VexloScreens::Parq{}},
        {"the readiness button, another pick in the sheet", Ask::readinessButton, Going::replacedByAnotherPick,
         VexloScreens::ListDevices{}},
        {"the readiness button pressed again", Ask::readinessButton, Going::requestTakenBack,
         VexloScreens::ListDevices{}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh fixture for each case keeps one case's request and sheet out of the next; only
        // the questionnaire case has an incomplete profile.
        DetailOverPresenter fixture(testCase.ask == Ask::startWithIncompleteProfile);
        auto& detail = *fixture.detail;
        auto& presenter = fixture.presenter;
        int sheetChanges = 0;
        QObject::connect(&presenter, &FullScreenPresenter::itemChanged, [&] { ++sheetChanges; });
        EXPECT_FALSE(presenter.isOpen());

        switch (testCase.ask) {
        case Ask::readinessButton:
            detail.readinessButton()->press();
            break;
        case Ask::questionsGoToDevices:
            detail.startClass();
            ASSERT_TRUE(detail.askingDeviceNotConnected());
            detail.goToDevices();
            break;
        case Ask::startWithIncompleteProfile:
            // No device is connected here either, yet the questionnaire is what opens: the
            // incomplete profile counts ahead of the device question.
            detail.startClass();
            break;
        }
        ASSERT_TRUE(presenter.isOpen());
        EXPECT_EQ(presenter.item(), testCase.sheet);
        EXPECT_EQ(sheetChanges, 1);

        switch (testCase.going) {
        case Going::dismissed:
            presenter.dismiss();
            EXPECT_FALSE(presenter.isOpen());
            break;
        case Going::replacedByAnotherPick:
            // The presenter stays open on the filters, so the detail has to learn from the changed
            // item, not from a closing, that its sheet is gone.
            presenter.present(VexloScreens::Filters{fixture.services.filters});
            EXPECT_TRUE(presenter.isOpen()) << "the other pick stays";
            EXPECT_EQ(presenter.item(), std::optional<VexloScreens>(VexloScreens::Filters{fixture.services.filters}));
            break;
        case Going::requestTakenBack:
            detail.readinessButton()->press();
            EXPECT_FALSE(presenter.isOpen()) << "the sheet opened for the request goes with it";
            break;
        }
        // One change for the opening and one for the going: a replacement done as a close and then
        // an open would count 3.
        EXPECT_EQ(sheetChanges, 2);
        EXPECT_TRUE(!detail.shownScreen().has_value());
        EXPECT_FALSE(detail.readinessButton()->navigateToDevice());

        // Asked again, the sheet opens again.
        detail.readinessButton()->press();
        // A request left set would turn this press into a taking back, as in the last case, and no
        // device list would show. In the replacement case the filters are still up, and the list
        // takes their place.
        EXPECT_EQ(presenter.item(), std::optional<VexloScreens>(VexloScreens::ListDevices{}));
        presenter.dismiss();
        EXPECT_TRUE(!detail.shownScreen().has_value());
    }
}

TEST(DetailSheetsTest, TheShellsOwnSheetAndAGoneDetailAreLeftAlone)
{
    DetailOverPresenter fixture(false);
    auto& presenter = fixture.presenter;
    // The shell's questionnaire at start-up is not the detail's: its closing asks nothing of it.
    presenter.present(VexloScreens::Parq{});
    presenter.dismiss();
    EXPECT_TRUE(!fixture.detail->shownScreen().has_value());
    EXPECT_FALSE(presenter.isOpen());

    // The detail goes while its sheet is up: the sheet's later closing reaches nothing.
    fixture.detail->readinessButton()->press();
    ASSERT_TRUE(presenter.isOpen());
    // A link still bound to the detail would call into a destroyed object at the dismissal below.
    fixture.detail.reset();
    presenter.dismiss();
    EXPECT_FALSE(presenter.isOpen());
}

// The dashboard's picks keep its 1200 by 800 frame; an activity's detail covers the window only
// without one; a sheet that takes the place of a framed one (the device list a start asks for) is
// sized as any other.
TEST(DetailSheetsTest, ASheetsFixedFrameGoesWithItsPick)
{
    DetailOverPresenter fixture(false);
    auto& presenter = fixture.presenter;
    const FullScreenPresenter::FixedFrame dashboard{.width = 1200, .height = 800};
    const VexloScreens activity{VexloScreens::DetailActivity{}};
    struct Row {
        const char* what;
        VexloScreens pick;
        std::optional<FullScreenPresenter::FixedFrame> frame;
        int width;
        int height;
        bool covers;
    };
    const std::vector<Row> rows{
        {"an activity from the history", activity, std::nullopt, 0, 0, true},
        {"an activity from the dashboard", activity, dashboard, 1200, 800, false},
        {"the device list after it", VexloScreens{VexloScreens::ListDevices{}}, std::nullopt, 0, 0, false},
        {"the questionnaire from the dashboard", VexloScreens{VexloScreens::Parq{}}, dashboard, 1200, 800, false},
    };
    // One presenter takes the rows in order with no dismissal between them, so the third row shows
    // that the second's 1200 by 800 does not linger: it passes no frame and the size reads 0 by 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        presenter.present(row.pick, row.frame);
        EXPECT_EQ(presenter.fixedWidth(), row.width);
        EXPECT_EQ(presenter.fixedHeight(), row.height);
        EXPECT_EQ(presenter.coversWindow(), row.covers);
    }
    // The last row left a frame of 1200 by 800, so the 0 read after this shows that dismissing
    // clears it.
    presenter.dismiss();
    EXPECT_EQ(presenter.fixedWidth(), 0);
    EXPECT_FALSE(presenter.coversWindow());
}

} // namespace
} // namespace VexloShell
