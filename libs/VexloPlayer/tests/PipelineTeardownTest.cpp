#include <condition_variable>
#include <memory>
#include <mutex>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QThread>

#include "qt/PipelineCapture.h"
#include "qt/PipelineTeardown.h"
#include "support/EventWait.h"

namespace VexloPlayer::detail {
namespace {

/// A pipeline of a test pattern into a sink whose every picture waits for the UI thread to take
/// it, as Qt's video sink waits (and gives up after a while): the first one waits until the test
/// opens the gate.
class UiBoundPipeline {
public:
    UiBoundPipeline()
    {
        if (gst_init_check(nullptr, nullptr, nullptr) == FALSE) {
            return;
        }
        GError* error = nullptr;
        m_pipeline.reset(gst_parse_launch("videotestsrc is-live=true ! fakesink name=sink sync=false", &error));
        if (error != nullptr) {
            g_error_free(error);
        }
        if (m_pipeline) {
            GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "sink");
            g_object_set(sink, "signal-handoffs", TRUE, nullptr);
            g_signal_connect(sink, "handoff", G_CALLBACK(&UiBoundPipeline::onPicture), m_gate.get());
            gst_object_unref(sink);
        }
    }
    ~UiBoundPipeline()
    {
        openGate();
        if (m_pipeline) {
            gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        }
    }
    UiBoundPipeline(const UiBoundPipeline&) = delete;
    UiBoundPipeline& operator=(const UiBoundPipeline&) = delete;

    [[nodiscard]] GstElement* element() const { return m_pipeline.get(); }
    /// One more reference to the pipeline, for the teardown.
    [[nodiscard]] PipelineHandle handle() const
    {
        return PipelineHandle(static_cast<GstElement*>(gst_object_ref(m_pipeline.get())));
    }
    /// Waits until a picture waits at the gate.
    bool waitAtTheGate()
    {
        std::unique_lock lock(m_gate->mutex);
        return m_gate->changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_gate->waiting; });
    }
    void openGate()
    {
        const std::scoped_lock lock(m_gate->mutex);
        m_gate->open = true;
        m_gate->changed.notify_all();
    }
    /// Whether the UI thread took every picture in time (none was given up on).
    [[nodiscard]] bool uiThreadTookEveryPicture()
    {
        const std::scoped_lock lock(m_gate->mutex);
        return !m_gate->gaveUp;
    }

private:
    /// Shared with the UI thread's turns, which may come after the pipeline has gone.
    struct Gate : std::enable_shared_from_this<Gate> {
        std::mutex mutex;
        std::condition_variable changed;
        bool waiting = false;
        bool open = false;
        bool gaveUp = false;
    };

    static void onPicture(GstElement*, GstBuffer*, GstPad*, gpointer data)
    {
        auto& gate = *static_cast<Gate*>(data);
        std::unique_lock lock(gate.mutex);
        gate.waiting = true;
        gate.changed.notify_all();
        // Bounded, so a teardown that held the UI thread fails the test instead of hanging it.
        gate.changed.wait_for(lock, std::chrono::seconds(5), [&] { return gate.open; });
        auto taken = std::make_shared<bool>(false);
        const auto self = gate.shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, taken] {
                const std::scoped_lock taking(self->mutex);
                *taken = true;
                self->changed.notify_all();
            },
            Qt::QueuedConnection);
        if (!gate.changed.wait_for(lock, std::chrono::seconds(5), [&] { return *taken; })) {
            gate.gaveUp = true;
        }
    }

    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    PipelineHandle m_pipeline;
};

// A pipeline let go of stops while the UI thread runs on: its sink, waiting for the UI thread to
// take a picture as Qt's video sink does, is served, and the pipeline stops. What goes with it
// goes on the UI thread, on a later turn, once it has stopped.
TEST(PipelineTeardownTest, ThePipelineStopsWhileTheUiThreadServesItsSink)
{
    UiBoundPipeline pipeline;
    ASSERT_NE(pipeline.element(), nullptr);
    gst_element_set_state(pipeline.element(), GST_STATE_PLAYING);
    ASSERT_TRUE(pipeline.waitAtTheGate());

    bool released = false;
    bool onTheUiThread = false;
    GstState stateAtRelease = GST_STATE_VOID_PENDING;
    stopThenRelease(pipeline.handle(), [&] {
        released = true;
        onTheUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        gst_element_get_state(pipeline.element(), &stateAtRelease, nullptr, 0);
    });
    EXPECT_FALSE(released) << "on a later turn";
    // The picture under way now asks for the UI thread while the pipeline stops.
    pipeline.openGate();
    ASSERT_TRUE(testing::waitUntil([&] { return released; }));
    EXPECT_TRUE(onTheUiThread);
    EXPECT_EQ(stateAtRelease, GST_STATE_NULL);
    EXPECT_TRUE(pipeline.uiThreadTookEveryPicture());
}

// Without a pipeline to stop (a backend that made none), the release runs at once.
TEST(PipelineTeardownTest, WithoutAPipelineTheReleaseRunsAtOnce)
{
    bool released = false;
    stopThenRelease(nullptr, [&] { released = true; });
    EXPECT_TRUE(released);
}

// Qt's backend builds a player's pipeline as the player is made, on the thread that makes it: the
// capture around the making holds it, so its teardown can leave the UI thread.
TEST(PipelineCaptureTest, HoldsThePipelineOfThePlayerMadeInIt)
{
    PipelineHandle captured;
    std::unique_ptr<QMediaPlayer> player;
    {
        PipelineCapture capture;
        player = std::make_unique<QMediaPlayer>();
        captured = capture.take();
    }
    ASSERT_NE(captured, nullptr) << "Qt's backend made no GStreamer pipeline as the player was made";
    EXPECT_TRUE(GST_IS_PIPELINE(captured.get()));
    EXPECT_EQ(GST_OBJECT_PARENT(captured.get()), nullptr);
}

} // namespace
} // namespace VexloPlayer::detail
