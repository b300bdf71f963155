#pragma once

#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloShell {

/// The start-up and sign-in state the window follows.
enum class AppState {
    userExistAndLogged,
    userNotExistButLogged,
    notLogged,
    /// The first state: nothing decided yet.
    loading,
    gettingProfile,
    profileFilled,
};

/// The one holder of the program's AppState. Any writer may set any state; every assignment is
/// published, equal ones too, so a reader that reacts once per change removes duplicates.
/// Thread contract: the main thread; shared() itself is safe from any thread.
class AppStateAction {
public:
    AppStateAction() = default;
    AppStateAction(const AppStateAction&) = delete;
    AppStateAction& operator=(const AppStateAction&) = delete;

    /// The process's holder, made at first use with `loading` and kept until the process ends.
    static AppStateAction& shared();

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<AppState> state{objectWillChange, AppState::loading};

    void changeState(AppState next) { state = next; }
};

} // namespace VexloShell
