/*
 * Makes simulated rides for the Qt Quick tests, each with a clock, media platform and screen model
 * of its own. A new ride is taken through its countdown before its model is handed to QML, and it
 * stays in the rig's list from then on. The other calls act on the newest ride and do nothing
 * while there is none.
 */
#include "RideRig.h"

#include <chrono>
#include <expected>
#include <mutex>

#include <QQmlEngine>

#include "Containers/InGameScreenContainer.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "InGameScreenModel.h"
#include "SimulatedRide.h"
#include "VexloPlayer/FakeMediaPlatform.h"

namespace VexloWorkoutScreen {
namespace {

/// The tests watch the screen, not the hand-back.
class NoHandBack final : public WorkoutHandBack {
public:
    void closeWorkout() override {}
    void showSummary(VexloContainer::ObjectID) override {}
    void clearTimedEvents() override {}
};

} // namespace

// Members are destroyed from the last to the first, so the model goes before the ride under it and
// the clock goes last. Each Ride is held by pointer, so its clock keeps its address when the list
// grows.
struct RideRig::Ride {
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
    std::unique_ptr<SimulatedRide> ride;
    std::unique_ptr<InGameScreenModel> model;
};

RideRig::RideRig() = default;

// Defined here because destroying the list needs the complete Ride, which the header only
// declares.
RideRig::~RideRig() = default;

InGameScreenModel* RideRig::ride(int classSeconds)
{
    auto made = std::make_unique<Ride>();
    SimulatedRide::Options options;
    options.platform = made->platform;
    options.classSeconds = classSeconds;
    made->ride = std::make_unique<SimulatedRide>(made->main, options);
    made->model = VexloContainers::InGameScreenContainer::getInGameView(
        made->main, made->ride->screenParts(std::make_shared<NoHandBack>()));
    // Without this the QML engine would take ownership of a parentless object returned from an
    // invokable method and could delete a model that the rig also deletes.
    QQmlEngine::setObjectOwnership(made->model.get(), QQmlEngine::CppOwnership);
    made->main.runUntilIdle();
    made->model->countDownAppeared();
    made->ride->startRider();
    // Five countdown ticks of 1.1 s make 5.5 s, so the ride stage has just been reached on return.
    made->main.advance(std::chrono::milliseconds(5500));
    auto* model = made->model.get();
    m_rides.push_back(std::move(made));
    return model;
}

void RideRig::advance(int milliseconds)
{
    if (!m_rides.empty()) {
        m_rides.back()->main.advance(std::chrono::milliseconds(milliseconds));
    }
}

void RideRig::setDevicesConnected(bool connected)
{
    if (!m_rides.empty()) {
        m_rides.back()->ride->setDevicesConnected(connected);
    }
}

void RideRig::failSaving()
{
    if (!m_rides.empty()) {
        m_rides.back()->ride->activity()->result =
            std::unexpected(VexloContainer::Error::make(VexloContainer::Error::Code::failed, "refused"));
    }
}

void registerRideRig()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        // The engine that asks for the singleton owns the rig made here, so the rides go with that
        // engine.
        qmlRegisterSingletonType<RideRig>("WorkoutScreenTests", 1, 0, "RideRig",
                                          [](QQmlEngine*, QJSEngine*) -> QObject* { return new RideRig; });
    });
}

} // namespace VexloWorkoutScreen
