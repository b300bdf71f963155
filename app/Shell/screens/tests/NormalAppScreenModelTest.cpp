/*
 * Checks the properties and signals that the shell's screen model offers to its view: the state,
 * the sidebar, the rows and tabs, and the sheet. Each test builds a signed-in Shell, acts on the
 * screen model, its view model or its sheet presenter, and runs the fixture's scheduler where a
 * change has to travel between them. Row and destination factories are lambdas that count or
 * capture, which shows when a screen is built and how often. Signal counters show that a property
 * is announced when its value changes and not otherwise.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "NormalAppScreenModel.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::Host;
using VexloContainers::testing::ContextFixture;
using Tabs = NormalAppViewModel::Tabs;

// A signed-in shell for one test. Members are destroyed in reverse order, so the model goes before
// the deeplinker and the fixture whose scheduler it was given; keep the model last.
struct Shell {
    ContextFixture fixture;
    VexloContainers::Deeplinker deeplinker;
    std::unique_ptr<NormalAppScreenModel> model;

    explicit Shell(std::vector<MainBarRow> rows = {}, AppCoordinator::Factories destinations = {})
    {
        // Signing in comes before the container is asked for, and the model is then built on that
        // container.
        fixture.signIn();
        auto container = fixture.context->createAppContainerIfNeeded(fixture.rider("rider@vexlo.test"));
        model = std::make_unique<NormalAppScreenModel>(container, deeplinker, fixture.scheduler, std::move(rows),
                                                       InGameHost{}, std::move(destinations));
    }
};

/// A destination whose factory counts the screens it makes.
AppCoordinator::Factories countingDevices(int& built)
{
    // The map is keyed by the destination's id and gives the view's URL and the screen's factory.
    // The factory keeps a reference to the counter, so the counter must outlive the shell that
    // takes this map.
    return {{VexloScreens(VexloScreens::ListDevices{}).id(),
             {QUrl("qrc:/Devices/ListDevices.qml"), [&built](VexloContainers::AppContainer&, const VexloScreens&) {
                  ++built;
                  return std::make_unique<QObject>();
              }}}};
}

TEST(NormalAppScreenModelTest, TheStateAndTheSidebarReachTheirProperties)
{
    Shell shell;
    auto& model = *shell.model;
    EXPECT_EQ(model.appState(), NormalAppScreenModel::LoadApp) << "the main bar before the start-up";
    EXPECT_TRUE(model.showsMainBar());
    EXPECT_FALSE(model.showsWorkout());
    int changes = 0;
    QObject::connect(&model, &NormalAppScreenModel::appStateChanged, [&changes] { ++changes; });
    model.viewModel().finishStartApp(nullptr);
    EXPECT_EQ(model.appState(), NormalAppScreenModel::LoadApp);
    EXPECT_EQ(changes, 0) << "the start-up's end leaves the main bar as it is";

    model.toggleSidebar();
    // The toggle reaches the screen model's property through the scheduler, so it is run before
    // the property is read.
    shell.fixture.run();
    EXPECT_FALSE(model.sidebarVisible());
}

TEST(NormalAppScreenModelTest, TheStartUpsQuestionnaireOpensInTheSheet)
{
    Shell shell;
    shell.model->startApp();
    shell.fixture.run();
    // The fixture's rider has no FTP. The questionnaire's screen is not built here: its sheet
    // holds only the Close button.
    auto* sheet = shell.model->sheetPresenter();
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_EQ(sheet->item(), VexloScreens(VexloScreens::Parq{}));
    EXPECT_EQ(sheet->screen(), nullptr);
    // Over the main bar, which shows all the same.
    EXPECT_EQ(shell.model->appState(), NormalAppScreenModel::LoadApp);
    // Closing the sheet empties the shell's sheet.
    sheet->dismiss();
    // The presenter and the view model hold the same pick: dismissing on the presenter's side must
    // clear the optional on the other.
    EXPECT_FALSE(shell.model->viewModel().sheet.get().has_value());
}

TEST(NormalAppScreenModelTest, TheSheetShowsTheCoordinatorsScreenAndEmptiesThePickHoweverItCloses)
{
    // Declared before the shell, because the factory inside it counts through a reference.
    int built = 0;
    Shell shell({}, countingDevices(built));
    auto& sheet = *shell.model->sheetPresenter();
    int changes = 0;
    QObject::connect(&sheet, &FullScreenPresenter::itemChanged, [&changes] { ++changes; });
    struct Announced {
        // One counter for each signal, so that a property announced without a change of value
        // shows up by itself.
        int open = 0;
        int view = 0;
        int screen = 0;
        int frame = 0;
    } announced;
    QObject::connect(&sheet, &FullScreenPresenter::openChanged, [&] { ++announced.open; });
    QObject::connect(&sheet, &FullScreenPresenter::viewChanged, [&] { ++announced.view; });
    QObject::connect(&sheet, &FullScreenPresenter::screenChanged, [&] { ++announced.screen; });
    QObject::connect(&sheet, &FullScreenPresenter::fixedWidthChanged, [&] { ++announced.frame; });
    EXPECT_FALSE(sheet.isOpen());

    // A screen's own request (the class detail's device list) is the shell's sheet too.
    sheet.present(VexloScreens::ListDevices{});
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.view(), QUrl("qrc:/Devices/ListDevices.qml"));
    EXPECT_NE(sheet.screen(), nullptr);
    EXPECT_EQ(built, 1);
    // Presenting on the presenter has already written the pick into the view model, before the
    // scheduler runs. The run that follows would bring that value back, and a second build would
    // show as built being 2.
    EXPECT_EQ(shell.model->viewModel().sheet.get(), VexloScreens(VexloScreens::ListDevices{}));
    shell.fixture.run();
    EXPECT_EQ(built, 1) << "the view model's echo does not present it again";

    // The content went away (the screen closed itself, Escape, the Close button): the pick is
    // emptied; the second report of the same close changes nothing.
    sheet.dismiss();
    sheet.dismiss();
    shell.fixture.run();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_FALSE(sheet.item().has_value());
    EXPECT_EQ(sheet.screen(), nullptr);
    // One change for the presenting and one for the first dismissal; the second dismissal finds no
    // item and adds none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(announced.open, 2);
    EXPECT_EQ(announced.view, 2);
    EXPECT_EQ(announced.screen, 2);
    EXPECT_EQ(announced.frame, 0) << "no frame, before or after";
    EXPECT_FALSE(shell.model->viewModel().sheet.get().has_value());

    // The view model's sheet: a destination without a screen here is the Close-only sheet.
    shell.model->viewModel().sheet = VexloScreens(VexloScreens::Filters{});
    // In this direction the pick starts in the view model and reaches the presenter once the
    // scheduler has run.
    shell.fixture.run();
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.screen(), nullptr);
    EXPECT_TRUE(sheet.view().isEmpty());
    EXPECT_EQ(built, 1);
    // Opened, closed, opened again makes three. The view went from empty to the device list and
    // back, which is two, and it stays empty for this destination, so its count does not move.
    EXPECT_EQ(announced.open, 3);
    EXPECT_EQ(announced.view, 2) << "still no view";
    EXPECT_EQ(announced.screen, 2) << "still no screen";
    EXPECT_EQ(changes, 3) << "a new pick all the same";
}

// Walks one sheet through a screen with a video, one without, the first again and a dismissal. The
// video is set by the optional third part of a destination's entry, a function given the new
// screen and the presenter.
TEST(NormalAppScreenModelTest, AScreensIntroVideoGoesWithTheScreen)
{
    // The questionnaire's placing gives it a video player of its own; the device list none.
    AppCoordinator::Factories destinations{
        {VexloScreens(VexloScreens::Parq{}).id(),
         {QUrl("qrc:/Questionnaire/PARQView.qml"),
          [](VexloContainers::AppContainer&, const VexloScreens&) { return std::make_unique<QObject>(); },
          [](QObject& screen, FullScreenPresenter& sheets) { sheets.setIntroVideo(new QObject(&screen)); }}},
        {VexloScreens(VexloScreens::ListDevices{}).id(),
         {QUrl("qrc:/Devices/ListDevices.qml"),
          [](VexloContainers::AppContainer&, const VexloScreens&) { return std::make_unique<QObject>(); }}},
    };
    Shell shell({}, std::move(destinations));
    auto& sheet = *shell.model->sheetPresenter();
    struct Step {
        const char* name;
        std::optional<VexloScreens> presented; // none: the sheet is dismissed
        bool video;
    };
    // The steps share one sheet, so their order matters: the second replaces the questionnaire
    // without a dismissal between them, which shows that a new screen does not inherit the last
    // one's video.
    const std::vector<Step> steps{
        {"the questionnaire", VexloScreens(VexloScreens::Parq{}), true},
        {"the device list in its place", VexloScreens(VexloScreens::ListDevices{}), false},
        {"the questionnaire again", VexloScreens(VexloScreens::Parq{}), true},
        {"dismissed", std::nullopt, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.presented) {
            sheet.present(*step.presented);
        } else {
            sheet.dismiss();
        }
        EXPECT_EQ(sheet.introVideo() != nullptr, step.video);
        if (step.video) {
            // As a child of the screen in Qt's object tree, the player is deleted along with it.
            EXPECT_EQ(sheet.introVideo()->parent(), sheet.screen()) << "the screen's own player";
        }
    }
}

TEST(NormalAppScreenModelTest, RowsBuildTheirScreenOnceAndOpenLinks)
{
    int built = 0;
    // Filled in by the row's factory and kept, so that the test can later open a link the way the
    // built screen would.
    std::function<void(const VexloContainers::Deeplinker::Deeplink&)> open;
    const QUrl catalogueView(QStringLiteral("qrc:/Catalogue/CatalogueView.qml"));
    Shell shell({
        {QStringLiteral("listofclass"), catalogueView,
         [&](const MainBarRowContext& context) {
             ++built;
             open = context.open;
             return std::make_unique<QObject>();
         },
         QStringLiteral("TABBAR.TITLE.CLASSES"), QStringLiteral("list.bullet")},
        {QStringLiteral("devices"),
         QUrl(QStringLiteral("qrc:/Devices/DevicesView.qml")),
         {},
         QStringLiteral("TABBAR.TITLE.LISTDEVICE"),
         QStringLiteral("deviceOn")},
    });
    auto& model = *shell.model;
    const auto select = [&](const char* row) {
        model.select(QString::fromLatin1(row));
        shell.fixture.run();
    };
    EXPECT_EQ(model.rows(), (QStringList{QStringLiteral("listofclass"), QStringLiteral("devices")}));
    EXPECT_EQ(model.rowTitleKeys(),
              (QStringList{QStringLiteral("TABBAR.TITLE.CLASSES"), QStringLiteral("TABBAR.TITLE.LISTDEVICE")}));
    EXPECT_EQ(model.rowIcons(), (QStringList{QStringLiteral("list.bullet"), QStringLiteral("deviceOn")}));
    EXPECT_EQ(model.currentRow(), 0);
    // Without a dashboard row the first row is the one selected, also after a reset.
    EXPECT_EQ(model.currentTabName(), QStringLiteral("listofclass"));
    EXPECT_EQ(model.currentView(), catalogueView);
    EXPECT_EQ(built, 0) << "a screen is built when its row is first shown";
    // This call builds the screen. The tab, row and view were read before it and built nothing.
    QObject* screen = model.currentScreen();
    ASSERT_NE(screen, nullptr);
    select("devices");
    EXPECT_EQ(model.currentTabName(), QStringLiteral("devices"));
    EXPECT_EQ(model.currentScreen(), nullptr) << "a row without a factory shows an empty page";
    EXPECT_EQ(model.currentRow(), 1);
    // "history" is a known tab that has no row here, so it can be selected and leaves the page
    // empty. "nowhere" is no tab at all, so the selection stays where it was.
    select("history");
    EXPECT_TRUE(model.currentView().isEmpty()) << "a tab without a row has no view";
    EXPECT_EQ(model.currentRow(), -1) << "no row is lit for a tab without one";
    select("nowhere");
    EXPECT_EQ(model.currentTabName(), QStringLiteral("history")) << "an unknown row selects nothing";
    model.resetToDashboard();
    shell.fixture.run();
    EXPECT_EQ(model.currentTabName(), QStringLiteral("listofclass"));
    // Same pointer and still one build: leaving the row and coming back must not replace the
    // screen model.
    EXPECT_EQ(model.currentScreen(), screen) << "the screen model is kept for the session";
    EXPECT_EQ(built, 1);

    // A screen opens a class as a link does: its tab after the links' delay.
    select("devices");
    // The function is set once the first row's screen has been built; calling an empty
    // std::function would throw.
    ASSERT_TRUE(open);
    open({std::string("0f8fad5b-d9cb-469f-a165-70867728950e"), Host::classDetails});
    // The first run delivers the link and lets its delay begin, the advance lets the delay pass,
    // and the last run carries the new tab to the properties.
    shell.fixture.run();
    shell.fixture.scheduler.advance(NormalAppViewModel::deeplinkDelay);
    shell.fixture.run();
    EXPECT_EQ(model.currentTabName(), QStringLiteral("listofclass"));
    ASSERT_TRUE(shell.deeplinker.link.get().has_value());
    EXPECT_EQ(shell.deeplinker.link.get()->id, "0f8fad5b-d9cb-469f-a165-70867728950e");
}

// Counts five signals over a chain of selections. Each must fire once if its value changed and not
// at all otherwise, with the tab's own signal following the others.
TEST(NormalAppScreenModelTest, EachTabChangeAnnouncesWhatChangedThenTheTabOnce)
{
    const auto row = [](const char* name, const char* view) {
        return MainBarRow{QString::fromLatin1(name), QUrl(QString::fromLatin1(view)),
                          [](const MainBarRowContext&) { return std::make_unique<QObject>(); }, QString(), QString()};
    };
    // The last two rows share a view URL but build separate screens, so going from one to the
    // other changes the screen and not the view.
    Shell shell({row("listofclass", "qrc:/Catalogue/CatalogueView.qml"), row("devices", "qrc:/Devices/DevicesView.qml"),
                 row("profile", "qrc:/Devices/DevicesView.qml")});
    auto& model = *shell.model;
    struct Counts {
        int name = 0, row = 0, view = 0, screen = 0, tab = 0;
        // The defaulted comparison lets one EXPECT_EQ cover all five counters.
        bool operator==(const Counts&) const = default;
    } counts;
    QObject::connect(&model, &NormalAppScreenModel::currentTabNameChanged, [&] { ++counts.name; });
    QObject::connect(&model, &NormalAppScreenModel::currentRowChanged, [&] { ++counts.row; });
    QObject::connect(&model, &NormalAppScreenModel::currentViewChanged, [&] { ++counts.view; });
    QObject::connect(&model, &NormalAppScreenModel::currentScreenChanged, [&] { ++counts.screen; });
    // The tab's own signal comes last: a loader following it reads every property's new value.
    QObject::connect(&model, &NormalAppScreenModel::currentTabChanged, [&] {
        ++counts.tab;
        // indexOf gives -1 for a name that is not among the rows, which is also what currentRow
        // reports for "history", so the check holds there too.
        EXPECT_EQ(model.rows().indexOf(model.currentTabName()), model.currentRow());
    });
    struct Step {
        const char* select;
        Counts expected;
    };
    const std::vector<Step> steps{
        {"devices", {1, 1, 1, 1, 1}},
        {"profile", {1, 1, 0, 1, 1}}, // the same view over another screen model
        {"profile", {0, 0, 0, 0, 0}}, // selected already: nothing
        {"history", {1, 1, 1, 1, 1}}, // no row: no view, no row lit
    };
    for (const auto& step : steps) {
        // Only the counters start afresh; the tab carries over from the step before. The second
        // "profile" expects zeros for that reason, so reordering the steps changes the expected
        // counts.
        counts = {};
        model.select(QString::fromLatin1(step.select));
        shell.fixture.run();
        EXPECT_EQ(counts, step.expected) << step.select;
        EXPECT_EQ(model.currentTabName(), QString::fromLatin1(step.select));
    }
}

} // namespace
} // namespace VexloShell
