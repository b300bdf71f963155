/*
 * Checks which streams and decoders GStreamer picks when a pipeline is built inside, partly inside
 * or outside a SilentPipelineScope. One test walks a table of cases; for each, decode builds a
 * uridecodebin pipeline with the scope placed as asked, prerolls it, and reads the outcome back
 * from the decoder's source pads and child elements. Every scope has ended before the preroll
 * starts, so whatever it changes must stay with the pipeline it was alive for. gst_init has to run
 * before decode, which makes elements at once.
 */
#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "qt/SilentPipelineScope.h"

namespace VexloPlayer::detail {
namespace {

const std::filesystem::path soundVideo = VEXLO_PLAYER_SOUND_TEST_VIDEO;
const std::filesystem::path sound444Video = VEXLO_PLAYER_SOUND_444_TEST_VIDEO;

// Drops the one reference a handle owns. unique_ptr skips its deleter for null, so a factory that
// returned nothing is fine to hold.
struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementHandle = std::unique_ptr<GstElement, GstObjectUnref>;

/// Where a silent scope is while the pipeline is built.
enum class Scope {
    none,
    /// Around the whole build.
    whole,
    /// Only while the pipeline gets its first element; its decoder comes after the scope ended.
    firstElementOnly,
    /// Alive on another thread all along.
    otherThread,
};

/// What a pipeline decoded from a clip: the media types it exposed and the decoders it made.
struct Decoding {
    std::vector<std::string> exposed;
    bool soundDecoded = false;
    // Empty when no video decoder was found. It holds the plugin's name, not the element's:
    // avdec_h264 counts as "libav".
    std::optional<std::string> pictureDecoderPlugin;
};

/// Every decoded stream goes to a sink of its own.
void sinkPad(GstElement* /*decoder*/, GstPad* pad, gpointer data)
{
    auto* pipeline = static_cast<GstElement*>(data);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    // The pipeline is already on its way to PAUSED when a pad appears, while a new sink starts in
    // NULL. Without this it would not take the stream's data and the preroll could not finish.
    gst_element_sync_state_with_parent(sink);
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, input);
    gst_object_unref(input);
}

/// Builds `clip`'s pipeline (a uridecodebin, after a first element of its own) with the scope
/// where `scope` says, prerolls it and reads what it decoded.
Decoding decode(const std::filesystem::path& clip, Scope scope)
{
    ElementHandle pipeline(gst_pipeline_new(nullptr));
    GstElement* decoder = gst_element_factory_make("uridecodebin", nullptr);
    const std::string uri = "file://" + clip.string();
    g_object_set(decoder, "uri", uri.c_str(), nullptr);
    // Connected before any state change, so no pad can appear unseen. The pipeline is passed as a
    // bare pointer, which holds because the decoder lives inside it.
    g_signal_connect(decoder, "pad-added", G_CALLBACK(sinkPad), pipeline.get());
    {
        std::optional<SilentPipelineScope> silent;
        std::promise<void> built;
        std::thread other;
        if (scope == Scope::whole || scope == Scope::firstElementOnly) {
            silent.emplace(true);
        } else if (scope == Scope::otherThread) {
            std::promise<void> started;
            other = std::thread([&started, done = built.get_future()] {
                const SilentPipelineScope elsewhere(true);
                started.set_value();
                done.wait();
            });
            // Waits until the other thread's scope exists; otherwise the pipeline might be built
            // before it and the case would prove nothing.
            started.get_future().wait();
        }
        // Linked to nothing; it is here to be the first element added while the scope may still be
        // alive.
        gst_bin_add(GST_BIN(pipeline.get()), gst_element_factory_make("identity", nullptr));
        if (scope == Scope::firstElementOnly) {
            silent.reset();
        }
        gst_bin_add(GST_BIN(pipeline.get()), decoder);
        // Lets the other thread's scope end, now that the build is over. It must come before the
        // join, which would otherwise wait for ever; with no other thread it has no effect.
        built.set_value();
        if (other.joinable()) {
            other.join();
        }
    }

    Decoding decoding;
    // PAUSED is enough: prerolling makes uridecodebin find the streams, plug decoders and expose
    // pads. The change normally completes asynchronously, so the bus tells when it has settled.
    EXPECT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
    std::unique_ptr<GstBus, GstObjectUnref> bus(gst_element_get_bus(pipeline.get()));
    GstMessage* settled = gst_bus_timed_pop_filtered(
        bus.get(), 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    // Null means that a minute passed with neither a preroll nor an error. These checks do not
    // return early, so the pipeline still reaches NULL below.
    EXPECT_NE(settled, nullptr);
    if (settled != nullptr) {
        EXPECT_EQ(GST_MESSAGE_TYPE(settled), GST_MESSAGE_ASYNC_DONE);
        gst_message_unref(settled);
    }

    GstIterator* pads = gst_element_iterate_src_pads(decoder);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
        auto* pad = static_cast<GstPad*>(g_value_get_object(&item));
        if (GstCaps* caps = gst_pad_get_current_caps(pad); caps != nullptr) {
            decoding.exposed.emplace_back(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
            gst_caps_unref(caps);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    // Pads come in whatever order the streams were exposed; sorted, they compare with the expected
    // lists, where audio stands before video.
    std::ranges::sort(decoding.exposed);

    // Recursive because the decoders sit in bins nested inside uridecodebin, not directly in it.
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(decoder));
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = static_cast<GstElement*>(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        const std::string klass =
            factory != nullptr ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : "";
        // The class is a path such as "Codec/Decoder/Audio", so a part of it is searched for. An
        // element without a factory has an empty class and matches neither branch.
        if (klass.find("Decoder/Audio") != std::string::npos) {
            decoding.soundDecoded = true;
        } else if (klass.find("Decoder/Video") != std::string::npos) {
            decoding.pictureDecoderPlugin = gst_plugin_feature_get_plugin_name(GST_PLUGIN_FEATURE(factory));
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);

    // GStreamer requires elements to be in NULL before their last reference goes, which happens
    // when the handle leaves this function.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return decoding;
}

TEST(SilentPipelineScopeTest, SilentPipelinesDecodeOnlyTheirPictureAndLeaveLibavAsTheFallback)
{
    gst_init(nullptr, nullptr);
    // Both H.264 decoders must be present, or the plugin chosen would reflect what is installed
    // rather than the scope.
    for (const char* needed : {"openh264dec", "avdec_h264"}) {
        if (ElementHandle probe(gst_element_factory_make(needed, nullptr)); probe == nullptr) {
            GTEST_SKIP() << needed << " is not installed";
        }
    }
    for (const auto& clip : {soundVideo, sound444Video}) {
        ASSERT_TRUE(std::filesystem::exists(clip)) << "no test video at " << clip;
    }
    struct Case {
        std::string name;
        std::filesystem::path clip;
        Scope scope;
        std::vector<std::string> exposed;
        bool soundDecoded;
        std::string pictureDecoderPlugin;
    };
    const std::vector<std::string> both{"audio/x-raw", "video/x-raw"};
    const std::vector<std::string> pictureOnly{"video/x-raw"};
    // Rows one and four expect libav, the choice where no scope applies to this thread. Row two
    // expects openh264 for the same clip, and row five libav again inside a scope: libav is put
    // behind other decoders, not ruled out.
    const std::vector<Case> cases{
        {"a pipeline built outside any scope keeps GStreamer's choices", soundVideo, Scope::none, both, true, "libav"},
        {"a silent pipeline decodes its picture outside libav and its sound not at all", soundVideo, Scope::whole,
         pictureOnly, false, "openh264"},
        {"a decoder added after the scope ended follows its pipeline's mark", soundVideo, Scope::firstElementOnly,
         pictureOnly, false, "openh264"},
        {"a scope on another thread leaves this thread's pipelines alone", soundVideo, Scope::otherThread, both, true,
         "libav"},
        {"a picture that only libav decodes is still decoded", sound444Video, Scope::whole, pictureOnly, false,
         "libav"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Decoding decoding = decode(testCase.clip, testCase.scope);
        EXPECT_EQ(decoding.exposed, testCase.exposed);
        EXPECT_EQ(decoding.soundDecoded, testCase.soundDecoded);
        EXPECT_EQ(decoding.pictureDecoderPlugin, testCase.pictureDecoderPlugin);
    }
}

} // namespace
} // namespace VexloPlayer::detail
