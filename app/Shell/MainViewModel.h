#pragma once

#include <memory>
#include <string>

#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainers {
class AppContext;
}
namespace VexloDomain {
class Monitor;
}

namespace VexloShell {

/// The window's root: what fills it (the loading logo, the update screen, the store's error or
/// the root content) and the notice over it from the context, and the no-connection message
/// from the monitor.
/// Both sources announce before they store, so the choice is made again on a later turn of the
/// main queue. Thread contract: main thread only.
class MainViewModel {
public:
    enum class Content { loading, update, storeFailed, content };

    /// `appContext` and `main` must outlive the view model; `monitor` is started here.
    MainViewModel(VexloContainers::AppContext& appContext, std::shared_ptr<VexloDomain::Monitor> monitor,
                  Dispatch::Scheduler& main);
    MainViewModel(const MainViewModel&) = delete;
    MainViewModel& operator=(const MainViewModel&) = delete;
    ~MainViewModel();

    Reactive::ObservableObjectPublisher objectWillChange;
    /// A store that cannot be opened wins over everything; then the logo while the store opens,
    /// the version is checked or the keychain is read; then the update screen when one is
    /// required.
    Reactive::Published<Content> content{objectWillChange, Content::loading};
    /// Why the store could not be opened; empty otherwise.
    Reactive::Published<std::string> storeError{objectWillChange};
    /// The key of the no-connection message; empty while the network is usable.
    Reactive::Published<std::string> networkMessage{objectWillChange};
    /// The key of what the rider is told over whatever fills the window (the context's notice);
    /// empty: nothing.
    Reactive::Published<std::string> notice{objectWillChange};

    /// The window came on screen: the version check starts, once per start of the program (the
    /// window's root coming on screen again asks nothing more).
    void getVersion();
    /// The rider read the notice.
    void dismissNotice();

private:
    void refresh();

    VexloContainers::AppContext& m_appContext;
    std::shared_ptr<VexloDomain::Monitor> m_monitor;
    bool m_versionAsked = false;
    Reactive::CancellableSet m_subscriptions;
};

} // namespace VexloShell
