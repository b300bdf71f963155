/*
 * Checks the limits that limitDecodedVideo() puts on elements created after it: the thread count
 * of a libav video decoder and the size of queues that carry decoded video. The fixture calls it
 * before each test, then the tests build bins and pipelines as any application would and read the
 * properties back. Values set beforehand, and queues with audio or encoded pictures, have to stay
 * as they were. Where a needed plugin is not installed, the test is skipped.
 */
#include <memory>
#include <string>
#include <vector>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "qt/PipelineLimits.h"

namespace VexloPlayer::detail {
namespace {

// Drops one reference, which is all a handle owns; the object lives on while a bin or another
// handle still has one.
struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementHandle = std::unique_ptr<GstElement, GstObjectUnref>;

struct QueueLimits {
    guint buffers = 0;
    guint bytes = 0;
    guint64 time = 0;

    bool operator==(const QueueLimits&) const = default;
};

QueueLimits limitsOf(GstElement* queue)
{
    QueueLimits limits;
    // g_object_get writes through these pointers by each property's own type, so the fields must
    // stay guint, guint and guint64; a narrower `time` would be overrun. The closing nullptr ends
    // the list of names.
    g_object_get(queue, "max-size-buffers", &limits.buffers, "max-size-bytes", &limits.bytes, "max-size-time",
                 &limits.time, nullptr);
    return limits;
}

/// GStreamer's own queue limits: 200 buffers, 10 MB, one second.
constexpr QueueLimits defaultLimits{200, 10 * 1024 * 1024, GST_SECOND};

class PipelineLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { limitDecodedVideo(); }
};

TEST_F(PipelineLimitsTest, LibavVideoDecodersGetTheirThreadsOnceInABin)
{
    struct Case {
        std::string name;
        /// The thread count set before the decoder joins a bin (0: the decoder's own choice).
        gint before;
        gint expected;
    };
    const std::vector<Case> cases{
        {"a decoder left to itself decodes with the limit", 0, videoDecoderThreads},
        {"a thread count set already is kept", 5, 5},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GstElement* decoder = gst_element_factory_make("avdec_h264", nullptr);
        if (decoder == nullptr) {
            GTEST_SKIP() << "GStreamer's libav plugin is not installed";
        }
        // Set before the decoder joins the bin, since joining is when the limit is applied: 0 then
        // becomes videoDecoderThreads, while 5 stays 5.
        g_object_set(decoder, "max-threads", testCase.before, nullptr);
        ElementHandle bin(gst_bin_new(nullptr));
        // The bin takes over the decoder's floating reference, so the decoder needs no handle of
        // its own and is valid as long as the bin.
        ASSERT_TRUE(gst_bin_add(GST_BIN(bin.get()), decoder));
        gint threads = -1;
        g_object_get(decoder, "max-threads", &threads, nullptr);
        EXPECT_EQ(threads, testCase.expected);
    }
}

TEST_F(PipelineLimitsTest, QueuesOfDecodedVideoKeepAFewPictures)
{
    struct Case {
        std::string name;
        std::string pipeline;
        QueueLimits expected;
    };
    // A 0 switches a queue's limit off, so only the number of frames bounds it; large decoded
    // pictures could otherwise reach the byte limit first.
    const QueueLimits limited{decodedVideoQueueFrames, 0, 0};
    const std::vector<Case> cases{
        {"decoded video", "videotestsrc num-buffers=2 ! queue name=measured ! fakesink", limited},
        {"decoded audio keeps a second", "audiotestsrc num-buffers=2 ! queue name=measured ! fakesink", defaultLimits},
        {"encoded pictures keep a second", "videotestsrc num-buffers=2 ! jpegenc ! queue name=measured ! fakesink",
         defaultLimits},
        {"limits set already are kept",
         "videotestsrc num-buffers=2 ! queue name=measured max-size-buffers=10 ! fakesink",
         {10, defaultLimits.bytes, defaultLimits.time}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GError* error = nullptr;
        // Parsing can report an error and still return a partial pipeline, so the handle takes the
        // result before the error is looked at.
        ElementHandle pipeline(gst_parse_launch(testCase.pipeline.c_str(), &error));
        if (error != nullptr) {
            const std::string reason = error->message;
            g_error_free(error);
            GTEST_SKIP() << "a GStreamer element is missing: " << reason;
        }
        ASSERT_NE(pipeline, nullptr);
        // The lookup returns a reference of its own, released by this handle apart from the
        // pipeline's.
        ElementHandle queue(gst_bin_get_by_name(GST_BIN(pipeline.get()), "measured"));
        ASSERT_NE(queue, nullptr);
        ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
        // The caps have passed the queue once the stream has ended.
        std::unique_ptr<GstBus, GstObjectUnref> bus(gst_element_get_bus(pipeline.get()));
        GstMessage* end = gst_bus_timed_pop_filtered(bus.get(), 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        // Null means that neither the end nor an error came within 60 seconds; with two buffers
        // per source the stream ends by itself.
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(GST_MESSAGE_TYPE(end), GST_MESSAGE_EOS);
        gst_message_unref(end);
        EXPECT_EQ(limitsOf(queue.get()), testCase.expected);
        // An element has to be back in the NULL state before its last reference goes, which
        // happens when the handles leave this scope.
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }
}

} // namespace
} // namespace VexloPlayer::detail
