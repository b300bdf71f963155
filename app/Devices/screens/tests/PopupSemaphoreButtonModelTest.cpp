// The readiness button's model on virtual time: the popup's countdown, the light's state, and the
// press that asks the embedding screen for the device list.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Devices/SemaphoreService.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "PopupSemaphoreButtonModel.h"
#include "Reactive/CurrentValueSubject.h"
#include "support/SubjectSemaphoreDelegate.h"

namespace VexloDevices::testing {
namespace {

using namespace std::chrono_literals;
using Model = PopupSemaphoreButtonModel;

// The screen's side of the button is played by `navigate`, and the service's inputs by a delegate
// whose subjects the tests drive.
class PopupSemaphoreButtonModelTest : public ::testing::Test {
protected:
    std::unique_ptr<Model> make(Model::Configuration configuration)
    {
        return std::make_unique<Model>(service, configuration,
                                       Model::NavigateToDevice{navigate,
                                                               [this](bool value) {
                                                                   // The write is recorded and then sent back through
                                                                   // the subject the model watches; without that echo
                                                                   // `press` would leave the model's own value
                                                                   // unchanged.
                                                                   writes.push_back(value);
                                                                   navigate.send(value);
                                                               }},
                                       scheduler);
    }
    void connectPowerMeter()
    {
        delegate->devices.send(
            {std::make_shared<VexloConnDevice::Device>("pm", "pm", 1, VexloConnDevice::CategoryDevice::POWERMETER,
                                                       VexloConnDevice::DeviceConnectionState::connected)});
    }

    Dispatch::VirtualTimeScheduler scheduler;
    std::shared_ptr<SubjectSemaphoreDelegate> delegate = std::make_shared<SubjectSemaphoreDelegate>();
    std::shared_ptr<SemaphoreService> service = SemaphoreService::create(delegate);
    Reactive::CurrentValueSubject<bool, Reactive::Never> navigate{false};
    // Writes made by the model; a value sent straight to `navigate` does not show up here.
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
    // From 3 the ticks give 2, 1, 0, -1, hence lowered after 4 seconds. In the second row the
    // raised request sets the count back to 3, so the argument 1 makes no difference. In the third
    // the timer runs from 1 to -1 in two ticks, but there is no raised request to lower.
    const std::vector<Case> cases{
        {"raised: the full countdown, lowered at the fourth tick", true, true, 3, 4},
        {"raised: the argument is not used, every request counts from 3", true, true, 1, 4},
        {"not raised: the first countdown runs from the argument", true, false, 1, std::nullopt},
        {"auto-hide off: never lowered", false, true, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the model is made, since it takes the current request on subscribing; the
        // service is shared by the rows, so each has to set it.
        service->showPopup = c.raisedAtStart;
        const auto model = make({.autoHidePopup = c.autoHide, .isButton = true, .countDown = c.countDown});
        EXPECT_EQ(model->isVisiblePopup(), c.raisedAtStart);
        // -1 stands for not lowered, which also keeps the loop going for the full 20 seconds.
        int lowered = -1;
        for (int second = 1; second <= 20 && lowered < 0; ++second) {
            scheduler.advance(1s);
            if (c.raisedAtStart && !service->showPopup.get()) {
                lowered = second;
            }
        }
        EXPECT_EQ(lowered >= 0 ? std::optional<int>(lowered) : std::nullopt, c.loweredAfter);
        // Still up at the end only in the last row, raised and with auto-hide off.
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
    EXPECT_EQ(model->styleName(), "leading");
    int repaints = 0;
    QObject::connect(model.get(), &Model::semaphoreStateChanged, [&] { ++repaints; });

    scheduler.advance(2s);
    // Two seconds of the first countdown are gone. The change of state makes the service ask for
    // its popup again, which sets the count back to 3 and restarts the timer, though the popup is
    // already up.
    connectPowerMeter();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(model->colorName(), "success");
    EXPECT_EQ(model->textKey(), "SemaphoreDeviceView_allSatisfy");
    EXPECT_EQ(model->countDown(), 3);
    scheduler.advance(3s);
    EXPECT_TRUE(model->isVisiblePopup()) << "four ticks after the last change, not the first";
    scheduler.advance(1s);
    EXPECT_FALSE(model->isVisiblePopup());
    EXPECT_FALSE(service->showPopup.get());

    // Bluetooth off changes the light without asking for the popup.
    delegate->bluetooth.send(false);
    EXPECT_EQ(model->icon(), "deviceOff");
    EXPECT_EQ(model->colorName(), "error");
    EXPECT_FALSE(model->isVisiblePopup());
    EXPECT_FALSE(model->timerRunning());
}

TEST_F(PopupSemaphoreButtonModelTest, APressFlipsTheScreensRequestForTheDevices)
{
    const auto button = make({.isButton = true});
    button->press();
    EXPECT_TRUE(button->navigateToDevice());
    button->press();
    EXPECT_FALSE(button->navigateToDevice()) << "two presses restore it";
    // Sent by the screen itself, so the model follows it but `writes` does not grow.
    navigate.send(true);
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
    // The second button joins when the first is two ticks in. Two seconds later the first has had
    // four ticks and the second two, so it is the first that lowers the request, and both hide
    // because both watch the one service.
    const auto second = make({.isButton = false, .style = Model::Style::bottom});
    scheduler.advance(2s);
    EXPECT_FALSE(first->isVisiblePopup());
    EXPECT_FALSE(second->isVisiblePopup()) << "lowered for every viewer";
}

} // namespace
} // namespace VexloDevices::testing
