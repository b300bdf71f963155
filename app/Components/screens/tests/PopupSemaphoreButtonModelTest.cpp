// The readiness button's model on virtual time: the popup's countdown, the light's state, and the
// press that asks the embedding screen for the device list.

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>

#include "Components/DeviceReadiness.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "PopupSemaphoreButtonModel.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/ObservableObjectPublisher.h"

namespace VexloComponents::testing {
namespace {

using namespace std::chrono_literals;
using Model = PopupSemaphoreButtonModel;

/// The devices' side as plain published values the test writes, as the readiness service does.
class PublishedReadiness final : public DeviceReadiness {
public:
    const Reactive::Published<SemaphoreStates>& readinessState() const override { return state; }
    Reactive::Published<bool>& popupRequest() override { return popup; }

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<SemaphoreStates> state{objectWillChange, SemaphoreStates::scanning};
    Reactive::Published<bool> popup{objectWillChange, true};
};

class PopupSemaphoreButtonModelTest : public ::testing::Test {
protected:
    std::unique_ptr<Model> make(Model::Configuration configuration)
    {
        return std::make_unique<Model>(readiness, configuration,
                                       Model::NavigateToDevice{navigate,
                                                               [this](bool value) {
                                                                   writes.push_back(value);
                                                                   navigate.send(value);
                                                               }},
                                       scheduler);
    }
    /// A change of state as the devices announce it: the state, then a new popup request.
    void changeState(SemaphoreStates state)
    {
        readiness->state = state;
        readiness->popup = true;
        scheduler.runUntilIdle();
    }

    Dispatch::VirtualTimeScheduler scheduler;
    std::shared_ptr<PublishedReadiness> readiness = std::make_shared<PublishedReadiness>();
    Reactive::CurrentValueSubject<bool, Reactive::Never> navigate{false};
    std::vector<bool> writes;
};

/// Seconds after construction at which the popup request is lowered (none: never within 20 s).
TEST_F(PopupSemaphoreButtonModelTest, TheCountdownLowersThePopupRequest)
{
    struct Case {
        const char* name;
        bool autoHide;
        bool raisedAtStart;
        int countDown;
        std::optional<int> loweredAfter;
    };
    const std::vector<Case> cases{
        {"raised: the full countdown, lowered at the fourth tick", true, true, 3, 4},
        {"raised: the argument is not used, every request counts from 3", true, true, 1, 4},
        {"not raised: the first countdown runs from the argument", true, false, 1, std::nullopt},
        {"auto-hide off: never lowered", false, true, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        readiness->popup = c.raisedAtStart;
        const auto model = make({.autoHidePopup = c.autoHide, .isButton = true, .countDown = c.countDown});
        EXPECT_EQ(model->isVisiblePopup(), c.raisedAtStart) << "right before the view's first read";
        int lowered = -1;
        for (int second = 1; second <= 20 && lowered < 0; ++second) {
            scheduler.advance(1s);
            if (c.raisedAtStart && !readiness->popup.get()) {
                lowered = second;
            }
        }
        EXPECT_EQ(lowered >= 0 ? std::optional<int>(lowered) : std::nullopt, c.loweredAfter);
        EXPECT_EQ(model->isVisiblePopup(), c.raisedAtStart && !c.loweredAfter);
        EXPECT_EQ(model->timerRunning(), false) << "an auto-hide countdown stops at its end";
        if (!c.autoHide) {
            EXPECT_EQ(model->countDown(), c.countDown) << "auto-hide off: the countdown never moves";
        }
    }
}

TEST_F(PopupSemaphoreButtonModelTest, AChangeOfStateRestartsTheCountdownAndRepaintsTheLight)
{
    const auto model = make({.isButton = true, .style = Model::Style::leading});
    EXPECT_EQ(model->colorName(), "primary") << "scanning";
    EXPECT_EQ(model->style(), Model::Style::leading);
    int repaints = 0;
    QObject::connect(model.get(), &Model::semaphoreStateChanged, [&] { ++repaints; });

    scheduler.advance(2s);
    changeState(SemaphoreStates::success);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(model->colorName(), "success");
    EXPECT_EQ(model->textKey(), "SemaphoreDeviceView_allSatisfy");
    EXPECT_EQ(model->countDown(), 3);
    scheduler.advance(3s);
    EXPECT_TRUE(model->isVisiblePopup()) << "four ticks after the last change, not the first";
    scheduler.advance(1s);
    EXPECT_FALSE(model->isVisiblePopup());
    EXPECT_FALSE(readiness->popup.get());

    // Bluetooth off changes the light without asking for the popup.
    readiness->state = SemaphoreStates::notBluetooth;
    scheduler.runUntilIdle();
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(model->icon(), "deviceOff");
    EXPECT_EQ(model->colorName(), "error");
    EXPECT_FALSE(model->isVisiblePopup());
    EXPECT_FALSE(model->timerRunning());
}

/// The popup's text colour: plain white on the dark lights, the kit's colour on the light ones.
TEST_F(PopupSemaphoreButtonModelTest, TheMessageColourOfEveryState)
{
    const auto model = make({.autoHidePopup = false});
    const QColor white(Qt::white);
    const std::vector<std::pair<SemaphoreStates, bool>> cases{
        {SemaphoreStates::success, true},   {SemaphoreStates::empty, true},    {SemaphoreStates::notBluetooth, true},
        {SemaphoreStates::scanning, false}, {SemaphoreStates::warning, false},
    };
    for (const auto& [state, isWhite] : cases) {
        SCOPED_TRACE(static_cast<int>(state));
        readiness->state = state;
        scheduler.runUntilIdle();
        EXPECT_EQ(model->textColor() == white, isWhite);
        EXPECT_NE(model->textColor().alpha(), 0) << "a named colour of the kit, never transparent";
    }
}

TEST_F(PopupSemaphoreButtonModelTest, APressFlipsTheScreensRequestForTheDevices)
{
    const auto button = make({.isButton = true});
    button->press();
    scheduler.runUntilIdle();
    EXPECT_TRUE(button->navigateToDevice());
    button->press();
    scheduler.runUntilIdle();
    EXPECT_FALSE(button->navigateToDevice()) << "two presses restore it";
    navigate.send(true);
    scheduler.runUntilIdle();
    EXPECT_TRUE(button->navigateToDevice()) << "the screen's value is shown";
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));

    writes.clear();
    const auto light = make({.isButton = false});
    light->press();
    EXPECT_TRUE(writes.empty()) << "a light that is no button asks for nothing";
}

TEST_F(PopupSemaphoreButtonModelTest, TheFirstCountdownToEndLowersTheSharedRequest)
{
    const auto first = make({.isButton = true});
    scheduler.advance(2s);
    const auto second = make({.isButton = false, .style = Model::Style::bottom});
    scheduler.advance(2s);
    EXPECT_FALSE(first->isVisiblePopup());
    EXPECT_FALSE(second->isVisiblePopup()) << "lowered for every viewer";
}

/// The model goes while its readiness still announces changes: nothing reaches it afterwards.
TEST_F(PopupSemaphoreButtonModelTest, ChangesAfterTheModelIsGoneReachNothing)
{
    auto model = make({.isButton = true});
    readiness->state = SemaphoreStates::warning;
    model.reset();
    scheduler.advance(5s);
    EXPECT_TRUE(readiness->popup.get()) << "no countdown of a gone model lowers the request";
}

} // namespace
} // namespace VexloComponents::testing
