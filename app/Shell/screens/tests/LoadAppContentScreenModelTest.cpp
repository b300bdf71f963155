#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "LoadAppContentScreenModel.h"
#include "Shell/AppState.h"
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
            return std::make_unique<NormalAppScreenModel>(container, deeplinker, fixture.scheduler,
                                                          std::vector<MainBarRow>{});
        });
    int changes = 0;
    QObject::connect(&gate, &LoadAppContentScreenModel::contentChanged, [&changes] { ++changes; });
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

    // The sign-out: the sign-in screens, and the shell's model goes once the view has let go.
    QPointer<NormalAppScreenModel> shell = gate.shell();
    appState.changeState(AppState::notLogged);
    fixture.run();
    EXPECT_EQ(gate.content(), LoadAppContentScreenModel::SignIn);
    EXPECT_EQ(gate.shell(), nullptr);
    EXPECT_FALSE(shell.isNull()) << "still read by the view in this turn";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shell.isNull());
    gate.stop();
}

} // namespace
} // namespace VexloShell
