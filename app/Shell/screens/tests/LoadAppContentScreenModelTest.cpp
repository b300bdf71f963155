/*
 * Checks the gate that picks between launch, sign-in and shell content, and the launch model that
 * turns the logo's frames. The first test walks the gate from launch to shell to sign-out and
 * follows when the shell's model is made, announced and deleted. State changes are queued on the
 * fixture's scheduler, so run() comes between a change and the checks on it. The second test moves
 * a virtual clock and compares the two properties of each frame.
 */
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "LoadAppContentScreenModel.h"
#include "Shell/AppState.h"
#include "VexloLaunchModel.h"
#include "support/ContextFixture.h"

namespace VexloShell {
namespace {

using VexloContainers::testing::ContextFixture;

TEST(LoadAppContentScreenModelTest, TheShellsModelLivesWhileTheShellIsShown)
{
    // Deferred deletions need the application object.
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    ContextFixture fixture;
    AppStateAction appState;
    VexloContainers::Deeplinker deeplinker;
    (void)fixture.rider("rider@vexlo.test");
    fixture.signIn();
    int made = 0;
    LoadAppContentScreenModel gate(
        std::make_shared<LoadAppContentViewModel>(*fixture.context, appState, fixture.scheduler), fixture.scheduler,
        [&](const std::shared_ptr<VexloContainers::AppContainer>& container) {
            ++made;
            // The lambda holds the deeplinker by reference; it is declared before the gate, so it
            // is destroyed after it.
            return std::make_unique<NormalAppScreenModel>(container, deeplinker, fixture.scheduler,
                                                          std::vector<MainBarRow>{});
        });
    int changes = 0;
    int shellChanges = 0;
    // What a loader that follows the content reads as it builds the screen: the shell's model is
    // already there (or gone) when the content is announced.
    std::vector<bool> shellReadWithContent;
    QObject::connect(&gate, &LoadAppContentScreenModel::contentChanged, [&] {
        ++changes;
        // The shell is read inside the slot, because a read after run() could not tell whether it
        // was set before or after the signal.
        shellReadWithContent.push_back(gate.shell() != nullptr);
    });
    QObject::connect(&gate, &LoadAppContentScreenModel::shellChanged, [&shellChanges] { ++shellChanges; });
    gate.start();
    gate.launchShown();
    fixture.run();
    EXPECT_EQ(gate.content(), LoadAppContentScreenModel::Launch);
    EXPECT_EQ(gate.shell(), nullptr);

    gate.launchFinished();
    EXPECT_EQ(gate.content(), LoadAppContentScreenModel::Launch) << "the view hears of it a turn later";
    fixture.run();
    EXPECT_TRUE(gate.isLaunchFinished());
    EXPECT_EQ(gate.content(), LoadAppContentScreenModel::Shell);
    ASSERT_NE(gate.shell(), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shellChanges, 1);
    EXPECT_EQ(shellReadWithContent, std::vector<bool>{true});

    // The sign-out: the sign-in screens, and the shell's model goes once the view has let go.
    QPointer<NormalAppScreenModel> shell = gate.shell();
    appState.changeState(AppState::notLogged);
    fixture.run();
    EXPECT_EQ(gate.content(), LoadAppContentScreenModel::SignIn);
    EXPECT_EQ(gate.shell(), nullptr);
    EXPECT_EQ(shellChanges, 2);
    EXPECT_EQ(shellReadWithContent, (std::vector<bool>{true, false}));
    // QPointer turns null when its object is destroyed, so the pending deletion can be watched
    // without touching a dead model.
    EXPECT_FALSE(shell.isNull()) << "still read by the view in this turn";
    // No event loop runs here, so the posted deletion has to be delivered by hand; the null
    // receiver means the events of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shell.isNull());
    gate.stop();
}

TEST(LoadAppContentScreenModelTest, TheLaunchLogosPictureAndItsNameTurnTogether)
{
    Dispatch::VirtualTimeScheduler main;
    VexloLaunchModel launch(main, [] {});
    std::vector<std::pair<QString, QString>> seen;
    int names = 0;
    // A view woken by the picture reads the name of the same frame.
    QObject::connect(&launch, &VexloLaunchModel::frameSourceChanged,
                     [&] { seen.emplace_back(launch.frameSource().toString(), launch.frameName()); });
    QObject::connect(&launch, &VexloLaunchModel::frameNameChanged, [&names] { ++names; });
    launch.start();
    main.advance(std::chrono::milliseconds(160));
    // Without a recorded frame the loop below would pass without checking a thing.
    ASSERT_FALSE(seen.empty());
    for (const auto& [source, name] : seen) {
        EXPECT_TRUE(source.endsWith("/" + name + ".svg")) << source.toStdString() << " shown as " << name.toStdString();
    }
    // One name signal per picture signal: a name announced twice, or left out for a frame, makes
    // the two counts differ.
    EXPECT_EQ(names, static_cast<int>(seen.size())) << "each frame's name announced once";
    launch.stop();
}

} // namespace
} // namespace VexloShell
