#pragma once

#include <memory>
#include <vector>

#include <QObject>

namespace VexloWorkoutScreen {

class InGameScreenModel;

/// The workout screen's models over a simulated ride on a virtual clock, for the Qt Quick tests
/// (a singleton, `RideRig` in "WorkoutScreenTests"): each `ride()` is a new ride whose clock
/// moves only through `advance`. The rides made are kept until the rig goes, so a view that the
/// test runner destroys later never outlives its model.
/// Thread contract: main thread.
class RideRig : public QObject {
    Q_OBJECT

public:
    RideRig();
    ~RideRig() override;

    /// A new ride of `classSeconds` with its countdown run: the ride stage is up and the class
    /// plays. The rig keeps it; QML does not own it.
    Q_INVOKABLE VexloWorkoutScreen::InGameScreenModel* ride(int classSeconds = 600);
    /// Moves the current ride's clock on by `milliseconds`, running what falls due, then what
    /// is left of the turn.
    Q_INVOKABLE void advance(int milliseconds);
    /// The current ride's devices go away or come back.
    Q_INVOKABLE void setDevicesConnected(bool connected);
    /// The current ride's final save fails from now on.
    Q_INVOKABLE void failSaving();

private:
    struct Ride;
    std::vector<std::unique_ptr<Ride>> m_rides;
};

/// Registers `RideRig` for the engines of a test program (once).
void registerRideRig();

} // namespace VexloWorkoutScreen
