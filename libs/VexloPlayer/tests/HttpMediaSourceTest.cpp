#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <ifaddrs.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "qt/HttpMediaSource.h"

namespace VexloPlayer::detail {
namespace {

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementHandle = std::unique_ptr<GstElement, GstObjectUnref>;

const std::filesystem::path videoFile = VEXLO_PLAYER_LONG_TEST_VIDEO;

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// An IPv4 address of this machine other than loopback, if it has one that is up.
std::optional<std::string> otherAddressOfThisMachine()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0 ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        std::array<char, INET_ADDRSTRLEN> text{};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr) {
            found = text.data();
        }
    }
    freeifaddrs(interfaces);
    return found;
}

/// A server for the source, on every address of this machine: the clip with ranges, the clip
/// from its start whatever the range asked (a server without ranges), a missing file, an answer
/// held back until the test lets it go (a line that has gone quiet), and a class playlist whose
/// one segment stands at an address the test gives. It records the path of every request.
class SourceServer {
public:
    SourceServer() : m_clip(contentsOf(videoFile))
    {
        m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            const std::scoped_lock lock(m_mutex);
            m_requested.push_back(request.path);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_server.Get("/clip.mp4", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_clip, "video/mp4");
        });
        // Chunked, so the server library answers no range: the whole clip, length untold.
        m_server.Get("/no-ranges.mp4", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("video/mp4", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= m_clip.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(m_clip.data() + offset, std::min<std::size_t>(m_clip.size() - offset, 8192));
            });
        });
        // The first answer breaks off halfway through its body; later ones are whole.
        m_server.Get("/breaks-once.mp4", [this](const httplib::Request& request, httplib::Response& response) {
            const bool first = m_broken++ == 0;
            if (!first) {
                const std::scoped_lock lock(m_mutex);
                m_ranges.push_back(request.get_header_value("Range"));
            }
            response.set_content_provider(
                m_clip.size(), "video/mp4",
                [this, first](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (first && offset >= m_clip.size() / 2) {
                        return false;
                    }
                    const std::size_t end = first ? std::min(offset + length, m_clip.size() / 2) : offset + length;
                    return sink.write(m_clip.data() + offset, std::min<std::size_t>(end - offset, 16384));
                });
        });
        m_server.Get("/held.mp4", [this](const httplib::Request&, httplib::Response& response) {
            {
                std::unique_lock lock(m_mutex);
                m_holding = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
            }
            response.set_content(m_clip, "video/mp4");
        });
        m_server.Get("/class.m3u8", [this](const httplib::Request&, httplib::Response& response) {
            const std::scoped_lock lock(m_mutex);
            response.set_content("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                 "#EXTINF:4.0,\n" +
                                     m_segment + "\n#EXT-X-ENDLIST\n",
                                 "application/vnd.apple.mpegurl");
        });
        m_port = m_server.bind_to_any_port("0.0.0.0");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~SourceServer()
    {
        release();
        m_server.stop();
        m_thread.join();
    }
    SourceServer(const SourceServer&) = delete;
    SourceServer& operator=(const SourceServer&) = delete;

    [[nodiscard]] std::string url(const std::string& path, const std::string& host = "127.0.0.1") const
    {
        return "http://" + host + ":" + std::to_string(m_port) + path;
    }
    /// Where the playlist's segment stands.
    void setSegment(std::string url)
    {
        const std::scoped_lock lock(m_mutex);
        m_segment = std::move(url);
    }
    /// The paths asked for so far, in order.
    [[nodiscard]] std::vector<std::string> requested()
    {
        const std::scoped_lock lock(m_mutex);
        return m_requested;
    }
    [[nodiscard]] const std::string& clip() const { return m_clip; }
    /// The Range headers of the requests after the first for "/breaks-once.mp4".
    [[nodiscard]] std::vector<std::string> rangesAfterTheBreak()
    {
        const std::scoped_lock lock(m_mutex);
        return m_ranges;
    }
    /// Waits until the held answer's request has come.
    bool waitForHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_holding; });
    }
    void release()
    {
        const std::scoped_lock lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::string m_clip;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
    std::atomic<int> m_broken{0};
    std::vector<std::string> m_ranges;
    std::string m_segment;
    std::vector<std::string> m_requested;
};

/// The error's text and its details, or empty at the end of the stream.
std::string endOf(GstElement* pipeline)
{
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    std::string failure = message == nullptr ? "no end within 20 s" : "";
    if (message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        failure = std::string(error->message) + " (" + (debug != nullptr ? debug : "") + ")";
        g_error_free(error);
        g_free(debug);
    }
    if (message != nullptr) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return failure;
}

/// The source for `url` into a sink that keeps what reaches it, in a pipeline of their own.
class SourcePipeline {
public:
    explicit SourcePipeline(const std::string& url) : m_pipeline(gst_pipeline_new(nullptr))
    {
        GError* error = nullptr;
        m_source = gst_element_make_from_uri(GST_URI_SRC, url.c_str(), nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
        g_signal_connect(sink, "handoff", G_CALLBACK(&SourcePipeline::onBuffer), this);
        gst_bin_add_many(GST_BIN(m_pipeline.get()), m_source, sink, nullptr);
        gst_element_link(m_source, sink);
    }
    ~SourcePipeline() { gst_element_set_state(m_pipeline.get(), GST_STATE_NULL); }
    SourcePipeline(const SourcePipeline&) = delete;
    SourcePipeline& operator=(const SourcePipeline&) = delete;

    [[nodiscard]] GstElement* source() const { return m_source; }
    GstStateChangeReturn setState(GstState state) { return gst_element_set_state(m_pipeline.get(), state); }
    /// Waits for a state change under way to end.
    GstStateChangeReturn settle() { return gst_element_get_state(m_pipeline.get(), nullptr, nullptr, 20 * GST_SECOND); }

    /// Runs until the end of the stream or an error; the error's text, or empty at the end.
    std::string runToEnd()
    {
        setState(GST_STATE_PLAYING);
        return endOf(m_pipeline.get());
    }

    /// What reached the sink, in order.
    [[nodiscard]] std::string received()
    {
        const std::scoped_lock lock(m_mutex);
        return m_received;
    }

private:
    static void onBuffer(GstElement*, GstBuffer* buffer, GstPad*, gpointer self)
    {
        auto& pipeline = *static_cast<SourcePipeline*>(self);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ) != FALSE) {
            const std::scoped_lock lock(pipeline.m_mutex);
            pipeline.m_received.append(reinterpret_cast<const char*>(map.data), map.size);
            gst_buffer_unmap(buffer, &map);
        }
    }

    ElementHandle m_pipeline;
    GstElement* m_source = nullptr;
    std::mutex m_mutex;
    std::string m_received;
};

class HttpMediaSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(videoFile)) << videoFile;
        ASSERT_TRUE(useHttpMediaSource());
    }

    SourceServer server;
};

// http and https media go through the player's own source, which reads a resource whole; from a
// byte offset on, through a range or, from a server without ranges, by leaving out what comes first.
TEST_F(HttpMediaSourceTest, ReadsAWholeResourceAndFromAnOffset)
{
    struct Case {
        const char* name;
        std::string path;
    };
    for (const auto& [name, path] : {Case{"ranges", "/clip.mp4"}, Case{"no ranges", "/no-ranges.mp4"}}) {
        SCOPED_TRACE(name);
        {
            SourcePipeline pipeline(server.url(path));
            ASSERT_NE(pipeline.source(), nullptr);
            EXPECT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(pipeline.source())), "vexlohttpsrc");
            EXPECT_EQ(pipeline.runToEnd(), "");
            EXPECT_EQ(pipeline.received(), server.clip());
        }
        SourcePipeline pipeline(server.url(path));
        ASSERT_EQ(pipeline.setState(GST_STATE_PAUSED), GST_STATE_CHANGE_ASYNC);
        ASSERT_EQ(pipeline.settle(), GST_STATE_CHANGE_SUCCESS);
        constexpr gint64 offset = 100000;
        ASSERT_TRUE(gst_element_seek_simple(pipeline.source(), GST_FORMAT_BYTES, GST_SEEK_FLAG_FLUSH, offset));
        EXPECT_EQ(pipeline.runToEnd(), "");
        const std::string tail = pipeline.received();
        ASSERT_GE(tail.size(), server.clip().size() - offset);
        EXPECT_EQ(tail.substr(tail.size() - (server.clip().size() - offset)), server.clip().substr(offset));
    }
}

// A transfer that breaks off (a server that closed the connection while the video was paused, say)
// is asked for again from where it stopped, and the stream goes on whole.
TEST_F(HttpMediaSourceTest, ATransferThatBreaksOffIsAskedForAgainFromWhereItStopped)
{
    SourcePipeline pipeline(server.url("/breaks-once.mp4"));
    EXPECT_EQ(pipeline.runToEnd(), "");
    EXPECT_EQ(pipeline.received(), server.clip());
    const auto ranges = server.rangesAfterTheBreak();
    ASSERT_EQ(ranges.size(), 1U);
    // From where the bytes stopped: halfway, or a little before where the last ones were lost.
    ASSERT_TRUE(ranges.front().starts_with("bytes=") && ranges.front().ends_with("-")) << ranges.front();
    const auto from = std::stoull(ranges.front().substr(6));
    EXPECT_GT(from, 0U);
    EXPECT_LE(from, server.clip().size() / 2);
}

// GStreamer asks the source for the resource's size and whether it seeks from the threads of its
// queries (a demuxer's, an application's) while the streaming thread reads and learns both: the
// answers are whole, and the last ones say what the answer told.
TEST_F(HttpMediaSourceTest, SizeAndSeekingAreAskedWhileItReads)
{
    struct Case {
        const char* name;
        std::string path;
        bool seekable;
        std::optional<guint64> size;
    };
    const Case cases[] = {
        {"ranges", "/clip.mp4", true, server.clip().size()},
        {"no ranges, length untold", "/no-ranges.mp4", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourcePipeline pipeline(server.url(c.path));
        std::atomic<bool> reading{true};
        std::thread asking([&] {
            while (reading) {
                gint64 duration = 0;
                (void)gst_element_query_duration(pipeline.source(), GST_FORMAT_BYTES, &duration);
                GstQuery* seeking = gst_query_new_seeking(GST_FORMAT_BYTES);
                (void)gst_element_query(pipeline.source(), seeking);
                gst_query_unref(seeking);
            }
        });
        const std::string end = pipeline.runToEnd();
        reading = false;
        asking.join();
        EXPECT_EQ(end, "");
        EXPECT_EQ(pipeline.received(), server.clip());
        gint64 duration = -1;
        const bool known = gst_element_query_duration(pipeline.source(), GST_FORMAT_BYTES, &duration) != FALSE;
        EXPECT_EQ(known && duration >= 0 ? std::optional<guint64>(static_cast<guint64>(duration)) : std::nullopt,
                  c.size);
        GstQuery* seeking = gst_query_new_seeking(GST_FORMAT_BYTES);
        ASSERT_TRUE(gst_element_query(pipeline.source(), seeking));
        gboolean seekable = FALSE;
        gst_query_parse_seeking(seeking, nullptr, &seekable, nullptr, nullptr);
        gst_query_unref(seeking);
        EXPECT_EQ(seekable != FALSE, c.seekable);
    }
}

// An answer with an error status fails the stream, saying the status.
TEST_F(HttpMediaSourceTest, AnErrorStatusFailsTheStream)
{
    SourcePipeline pipeline(server.url("/missing.mp4"));
    const auto failure = pipeline.runToEnd();
    EXPECT_NE(failure.find("HTTP status 404"), std::string::npos) << failure;
}

// A pipeline stopped while its source waits for an answer stops at once: the wait is interrupted,
// and the transfer ends after the streaming thread has left it.
TEST_F(HttpMediaSourceTest, AStopWhileAReadWaitsEndsIt)
{
    SourcePipeline pipeline(server.url("/held.mp4"));
    pipeline.setState(GST_STATE_PLAYING);
    ASSERT_TRUE(server.waitForHeld());
    EXPECT_EQ(pipeline.setState(GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
    EXPECT_TRUE(pipeline.received().empty());
}

// The same in the pipeline a player makes (a decoding bin that finds the stream's type first),
// while the source waits for the answer's head: stopped, the pipeline ends at once.
TEST_F(HttpMediaSourceTest, APlayingPipelineStoppedWhileItsSourceWaitsEndsAtOnce)
{
    const ElementHandle playbin(gst_element_factory_make("playbin", nullptr));
    ASSERT_NE(playbin, nullptr);
    g_object_set(playbin.get(), "uri", server.url("/held.mp4").c_str(), "video-sink",
                 gst_element_factory_make("fakesink", nullptr), "audio-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
    ASSERT_TRUE(server.waitForHeld());
    // Stopped on a thread of its own: a stop that waited for the answer would wait until the
    // server lets it go below.
    auto stopped = std::async(std::launch::async, [&] { return gst_element_set_state(playbin.get(), GST_STATE_NULL); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the stop waited for the server";
    server.release();
    EXPECT_EQ(stopped.get(), GST_STATE_CHANGE_SUCCESS);
}

} // namespace
} // namespace VexloPlayer::detail

namespace VexloPlayer::detail {
namespace {

/// `url` played by a pipeline of GStreamer's own (`factory`: "playbin", or "playbin3", which
/// plugs the second generation of adaptive demuxers where it can), with sinks that show nothing, to
/// its end or its error.
std::string playToEnd(const std::string& url, const char* factory)
{
    const ElementHandle playbin(gst_element_factory_make(factory, nullptr));
    if (!playbin) {
        return std::string("no ") + factory;
    }
    g_object_set(playbin.get(), "uri", url.c_str(), "video-sink", gst_element_factory_make("fakesink", nullptr),
                 "audio-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
    std::string end = endOf(playbin.get());
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    return end;
}

// The source opens every address after the player's rule: https, plain http only to this machine's
// loopback. As it reads for every pipeline of the process, that holds for the addresses inside a
// stream too, which the player never sees: a playlist's segment on another host over plain http
// is refused before any request, as is the player's own address (the rule is the source's too).
TEST_F(HttpMediaSourceTest, EveryAddressItOpensFollowsTheAddressRule)
{
    // This machine by another address than loopback, if it has one, else an address of the
    // documentation's: both are another host to the rule.
    const std::string otherHost = otherAddressOfThisMachine().value_or("203.0.113.7");
    const std::string refusal = "Videos are only fetched over https.";
    const std::string segment = server.url("/segment.ts", otherHost);
    struct Case {
        const char* name;
        std::string url;
        bool plays;
        std::string segment;     // the playlist's, when `url` is the playlist
        const char* player = ""; // the pipeline that plays it; none: the source alone
    };
    const Case cases[] = {
        {"loopback by name", server.url("/clip.mp4", "localhost"), true, ""},
        {"plain http to another host", server.url("/clip.mp4", otherHost), false, ""},
        {"a loopback user name before another host", server.url("/clip.mp4", "127.0.0.1@" + otherHost), false, ""},
        {"a name that only begins like loopback", "http://127.0.0.1.invalid/clip.mp4", false, ""},
        {"a playlist's segment on another host", server.url("/class.m3u8"), false, segment, "playbin"},
        {"the same where newer demuxers could fetch it themselves", server.url("/class.m3u8"), false, segment,
         "playbin3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setSegment(c.segment);
        const auto before = server.requested().size();
        const std::string end = *c.player == '\0' ? SourcePipeline(c.url).runToEnd() : playToEnd(c.url, c.player);
        const auto requested = server.requested();
        const std::vector<std::string> asked(requested.begin() + static_cast<std::ptrdiff_t>(before), requested.end());
        if (c.plays) {
            EXPECT_EQ(end, "");
            EXPECT_FALSE(asked.empty());
            continue;
        }
        EXPECT_NE(end.find(refusal), std::string::npos) << end;
        EXPECT_EQ(std::ranges::count(asked, "/clip.mp4"), 0) << "a refused address was asked for";
        EXPECT_EQ(std::ranges::count(asked, "/segment.ts"), 0) << "a refused segment was asked for";
        if (!c.segment.empty()) {
            EXPECT_EQ(asked, std::vector<std::string>{"/class.m3u8"}) << "the playlist itself is read";
        }
    }
}

} // namespace
} // namespace VexloPlayer::detail
