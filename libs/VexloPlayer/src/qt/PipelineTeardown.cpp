#include "PipelineTeardown.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>

#include "Dispatch/DispatchQueue.h"

namespace VexloPlayer::detail {

namespace {

/// One pipeline on its way to NULL, and what to let go of once it is there.
struct Teardown {
    PipelineHandle pipeline;
    std::move_only_function<void()> release; // UI thread only
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false; // guarded by mutex
};

/// Whether the application object still takes the releases; it stops at its end, when the ones
/// still pending run at once.
std::mutex g_applicationMutex;
bool g_applicationTakesReleases = true; // guarded by g_applicationMutex

/// The teardowns whose release has not run yet. UI thread only.
std::vector<std::shared_ptr<Teardown>>& pending()
{
    static std::vector<std::shared_ptr<Teardown>> teardowns;
    return teardowns;
}

void finish(const std::shared_ptr<Teardown>& teardown)
{
    auto& all = pending();
    const auto found = std::ranges::find(all, teardown);
    if (found == all.end()) {
        return; // finished already
    }
    all.erase(found);
    auto release = std::exchange(teardown->release, {});
    release();
    teardown->pipeline.reset();
}

/// At the application object's end: each pending release runs once its pipeline has stopped.
void finishAll()
{
    {
        const std::scoped_lock lock(g_applicationMutex);
        g_applicationTakesReleases = false;
    }
    while (!pending().empty()) {
        const auto teardown = pending().front();
        {
            std::unique_lock lock(teardown->mutex);
            // A stop that never ends leaves its player behind rather than the program hanging: kept
            // for good, never deleted on another thread nor after the application.
            if (!teardown->changed.wait_for(lock, std::chrono::seconds(10), [&] { return teardown->stopped; })) {
                static auto& abandoned = *new std::vector<std::move_only_function<void()>>();
                abandoned.push_back(std::exchange(teardown->release, {}));
                pending().erase(pending().begin());
                continue;
            }
        }
        finish(teardown);
    }
}

} // namespace

void stopThenRelease(PipelineHandle pipeline, std::move_only_function<void()> release)
{
    auto* application = QCoreApplication::instance();
    bool taken = false;
    {
        const std::scoped_lock lock(g_applicationMutex);
        taken = g_applicationTakesReleases;
    }
    if (!pipeline || application == nullptr || !taken) {
        release();
        return;
    }
    static const bool drainsAtTheEnd = [] {
        qAddPostRoutine(finishAll);
        return true;
    }();
    (void)drainsAtTheEnd;
    auto teardown = std::make_shared<Teardown>();
    teardown->pipeline = std::move(pipeline);
    teardown->release = std::move(release);
    pending().push_back(teardown);
    GstBus* bus = gst_element_get_bus(teardown->pipeline.get());
    if (bus != nullptr) {
        gst_bus_set_flushing(bus, TRUE);
        gst_object_unref(bus);
    }
    Dispatch::DispatchQueue::global().async([teardown, application] {
        gst_element_set_state(teardown->pipeline.get(), GST_STATE_NULL);
        {
            const std::scoped_lock lock(teardown->mutex);
            teardown->stopped = true;
        }
        teardown->changed.notify_all();
        const std::scoped_lock lock(g_applicationMutex);
        if (g_applicationTakesReleases) {
            QMetaObject::invokeMethod(
                application, [teardown] { finish(teardown); }, Qt::QueuedConnection);
        }
    });
}

} // namespace VexloPlayer::detail
