#include "HttpMediaSource.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <curl/curl.h>
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>

#include "HttpMediaHead.h"
#include "MediaUrlPolicy.h"

namespace VexloPlayer::detail {

namespace {

/// How long a connection may take to open, and a transfer may go without a byte, before it fails.
constexpr long connectSeconds = 30;
constexpr long stalledSeconds = 30;
/// The longest a wait for bytes lasts before the transfer is driven again (an interruption ends it
/// at once).
constexpr int pollMilliseconds = 1000;

struct CurlUrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;

struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};

/// One part of `url` as libcurl reads it; empty when it has none.
std::string partOf(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return {};
    }
    const std::unique_ptr<char, CurlTextFree> owned(text);
    return text;
}

/// `url` parsed by the library that fetches it, so the address rule sees the very address that is
/// opened; or why it may not be opened. Every address the source opens comes here: the player's,
/// and those inside a stream (a playlist's segments), which the player never sees.
std::expected<CurlUrl, std::string> allowedAddress(const std::string& url)
{
    CurlUrl parsed(curl_url());
    if (!parsed) {
        return std::unexpected("cannot read the address");
    }
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return std::unexpected("The video address is not valid.");
    }
    if (auto allowed =
            checkNetworkAddress(partOf(parsed.get(), CURLUPART_SCHEME), partOf(parsed.get(), CURLUPART_HOST));
        !allowed) {
        return std::unexpected(allowed.error().localizedDescription);
    }
    return parsed;
}

/// One media resource as the pipeline reads it: a GET from a byte offset on (a new one for each
/// read that does not follow the last), driven in the streaming thread only while that thread asks
/// for bytes. Thread contract: `read` on the streaming thread; `interrupt`, `resume`, `location`,
/// `length` and `seekable` from any thread (GStreamer asks for the size and whether the stream
/// seeks from the threads of its queries while a read runs); the rest while no read runs (the base
/// source orders start, stop and reads, and the location changes only while the source is
/// stopped).
class Transfer {
public:
    enum class Outcome { data, end, flushing, failed };

    Transfer() : m_multi(curl_multi_init()) {}
    ~Transfer()
    {
        close();
        curl_multi_cleanup(m_multi);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void setLocation(std::string url)
    {
        close();
        {
            const std::scoped_lock lock(m_urlMutex);
            m_url = std::move(url);
        }
        m_length = unknownLength;
        m_seekable = true;
    }
    [[nodiscard]] std::string location() const
    {
        const std::scoped_lock lock(m_urlMutex);
        return m_url;
    }
    [[nodiscard]] std::optional<guint64> length() const
    {
        const guint64 length = m_length;
        return length == unknownLength ? std::nullopt : std::optional<guint64>(length);
    }
    [[nodiscard]] bool seekable() const { return m_seekable; }

    /// The read under way, and every later one until `resume`, returns `flushing` at once.
    void interrupt()
    {
        m_interrupted = true;
        curl_multi_wakeup(m_multi);
    }
    void resume() { m_interrupted = false; }

    /// `size` bytes at `offset` into `out` (fewer only where the resource ends); `error` says why
    /// a read failed. A transfer that broke off (a connection the server closed while the video
    /// was paused, say) is asked for again once from where it stopped before the read fails.
    Outcome read(guint64 offset, guint size, std::string& out, std::string& error)
    {
        if (m_easy == nullptr || offset < m_receivedAt || offset > m_receivedAt + m_received.size()) {
            if (const auto opened = open(offset, error); opened != Outcome::data) {
                return opened;
            }
        } else {
            m_received.erase(0, static_cast<std::size_t>(offset - m_receivedAt));
            m_receivedAt = offset;
        }
        for (;;) {
            while (m_received.size() < size && !m_finished) {
                if (!pump([&] { return m_received.size() >= size; })) {
                    return Outcome::flushing;
                }
            }
            if (!m_received.empty()) {
                break;
            }
            if (m_result == CURLE_OK) {
                return Outcome::end;
            }
            if (m_retriedAt == offset) {
                error = failure();
                return Outcome::failed;
            }
            m_retriedAt = offset;
            if (const auto opened = open(offset, error); opened != Outcome::data) {
                return opened;
            }
        }
        m_retriedAt.reset();
        const std::size_t taken = std::min<std::size_t>(size, m_received.size());
        out.assign(m_received, 0, taken);
        m_received.erase(0, taken);
        m_receivedAt += taken;
        return Outcome::data;
    }

    /// Ends the transfer (none runs afterwards until the next read).
    void close()
    {
        if (m_easy != nullptr) {
            curl_multi_remove_handle(m_multi, m_easy);
            curl_easy_cleanup(m_easy);
            m_easy = nullptr;
        }
        m_address.reset();
        m_received.clear();
    }

private:
    /// A GET from `offset` on, until its answer's head has come: `data` once its body may be read.
    Outcome open(guint64 offset, std::string& error)
    {
        close();
        auto address = allowedAddress(location());
        if (!address) {
            error = address.error();
            return Outcome::failed;
        }
        m_address = std::move(*address);
        m_easy = curl_easy_init();
        if (m_easy == nullptr) {
            error = "cannot make a transfer";
            return Outcome::failed;
        }
        m_receivedAt = offset;
        m_skip = 0;
        m_headDone = false;
        m_finished = false;
        m_result = CURLE_OK;
        m_errorBuffer.fill('\0');
        m_head = HttpMediaHead{};
        curl_easy_setopt(m_easy, CURLOPT_CURLU, m_address.get());
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, connectSeconds);
        // A slow line is no failure; a line that has gone quiet is.
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, httpMediaSourceAgent);
        curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer.data());
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &Transfer::onHead);
        curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
        const std::string range = std::to_string(offset) + "-";
        if (offset > 0) {
            curl_easy_setopt(m_easy, CURLOPT_RANGE, range.c_str());
        }
        curl_multi_add_handle(m_multi, m_easy);
        while (!m_headDone && !m_finished) {
            if (!pump([this] { return m_headDone; })) {
                // Its head unread, the answer cannot be trusted: the next read asks again.
                close();
                return Outcome::flushing;
            }
        }
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (!m_headDone) {
            error = failure();
            return Outcome::failed;
        }
        if (const auto known = length(); status == 416 && known && offset >= *known) {
            close();
            return Outcome::end;
        }
        if (status < 200 || status > 299) {
            error = "HTTP status " + std::to_string(status);
            close();
            return Outcome::failed;
        }
        if (status == 206 && m_head.start) {
            if (*m_head.start != offset) {
                error = "the server answered another range than the one asked for";
                close();
                return Outcome::failed;
            }
            if (m_head.total) {
                m_length = *m_head.total;
            }
        } else {
            // The whole resource (what comes before `offset` is left out as it arrives).
            if (m_head.length) {
                m_length = *m_head.length;
            }
            if (offset > 0) {
                m_seekable = false;
            }
        }
        return Outcome::data;
    }

    /// Drives the transfer, waiting for it (at most `pollMilliseconds`) unless `enough` already
    /// holds; false once interrupted.
    bool pump(const std::function<bool()>& enough)
    {
        if (m_interrupted) {
            return false;
        }
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collect();
        if (!m_finished && !enough()) {
            curl_multi_poll(m_multi, nullptr, 0, pollMilliseconds, nullptr);
            curl_multi_perform(m_multi, &running);
            collect();
        }
        return !m_interrupted;
    }

    void collect()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
                m_finished = true;
                m_result = message->data.result;
            }
        }
    }

    [[nodiscard]] std::string failure() const
    {
        return m_errorBuffer[0] != '\0' ? std::string(m_errorBuffer.data()) : std::string(curl_easy_strerror(m_result));
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context)
    {
        auto& self = *static_cast<Transfer*>(context);
        std::string_view bytes(data, size * count);
        const auto skipped = std::min<guint64>(self.m_skip, bytes.size());
        bytes.remove_prefix(static_cast<std::size_t>(skipped));
        self.m_skip -= skipped;
        self.m_received.append(bytes);
        return size * count;
    }

    static std::size_t onHead(char* data, std::size_t size, std::size_t count, void* context)
    {
        auto& self = *static_cast<Transfer*>(context);
        const std::string_view line(data, size * count);
        if (HttpMediaHead::ends(line)) {
            long status = 0;
            curl_easy_getinfo(self.m_easy, CURLINFO_RESPONSE_CODE, &status);
            // A redirect that is followed has a head of its own.
            self.m_headDone = status < 300 || status > 399;
            // A server without ranges sends the whole resource from its start (so does one whose
            // partial answer does not say where it starts): the body may follow in this very turn,
            // so what comes before the offset asked for is known to be left out from here on.
            if (status >= 200 && status <= 299 && !(status == 206 && self.m_head.start)) {
                self.m_skip = self.m_receivedAt;
            }
        } else {
            self.m_head.read(line);
        }
        return line.size();
    }

    static constexpr guint64 unknownLength = std::numeric_limits<guint64>::max();

    CURLM* m_multi;
    CURL* m_easy = nullptr;
    /// The address the transfer opened, as it was checked; kept while the transfer runs.
    CurlUrl m_address;
    mutable std::mutex m_urlMutex;
    std::string m_url; // guarded by m_urlMutex
    std::array<char, CURL_ERROR_SIZE> m_errorBuffer{};
    /// Bytes received and not read yet, from `m_receivedAt` on.
    std::string m_received;
    guint64 m_receivedAt = 0;
    /// Bytes of the answer still to drop before `m_receivedAt` (a server that ignored the range).
    guint64 m_skip = 0;
    bool m_headDone = false;
    bool m_finished = false;
    CURLcode m_result = CURLE_OK;
    /// What the current answer's head said.
    HttpMediaHead m_head;
    /// Written by the streaming thread as answers come, read by GStreamer's queries.
    std::atomic<guint64> m_length{unknownLength};
    std::atomic<bool> m_seekable{true};
    /// Where the last transfer that broke off was asked for again.
    std::optional<guint64> m_retriedAt;
    std::atomic<bool> m_interrupted{false};
};

/// The element's instance: GStreamer's base source, then the transfer, made in place when the
/// instance is and ended when it is finalised.
struct VexloHttpSrc {
    GstBaseSrc parent;
    alignas(Transfer) std::byte transfer[sizeof(Transfer)];
};

struct VexloHttpSrcClass {
    GstBaseSrcClass parent;
};

GstBaseSrcClass* parentClass = nullptr;

Transfer& transferOf(gpointer instance)
{
    return *std::launder(reinterpret_cast<Transfer*>(static_cast<VexloHttpSrc*>(instance)->transfer));
}

void instanceInit(GTypeInstance* instance, gpointer /*klass*/)
{
    new (static_cast<VexloHttpSrc*>(static_cast<void*>(instance))->transfer) Transfer();
    auto* source = reinterpret_cast<GstBaseSrc*>(instance);
    gst_base_src_set_format(source, GST_FORMAT_BYTES);
    // The length is known once the first answer has come.
    gst_base_src_set_dynamic_size(source, TRUE);
}

void finalizeHttpSource(GObject* object)
{
    transferOf(object).~Transfer();
    G_OBJECT_CLASS(parentClass)->finalize(object);
}

/// A step of the base source that only tells the transfer: start and the end of a flush resume it
/// (nothing goes out before the streaming thread asks for bytes, as start runs on the thread that
/// changes the pipeline's state: the program's main thread), a flush interrupts the read under way,
/// and stop, which comes once the streaming thread has left its read, ends the transfer.
template <void (Transfer::*step)()>
gboolean tell(GstBaseSrc* source)
{
    (transferOf(source).*step)();
    return TRUE;
}

gboolean getSize(GstBaseSrc* source, guint64* size)
{
    const auto length = transferOf(source).length();
    if (!length) {
        return FALSE;
    }
    *size = *length;
    return TRUE;
}

gboolean isSeekable(GstBaseSrc* source)
{
    return transferOf(source).seekable() ? TRUE : FALSE;
}

/// The resource's length, once its first answer has told it: in place before the first bytes go
/// downstream, as a demuxer asks then whether the stream can seek (it can only with a length).
void announceLength(GstBaseSrc* source, std::optional<guint64> length)
{
    if (!length) {
        return;
    }
    const guint64 duration = *length;
    GST_OBJECT_LOCK(source);
    const bool changed = source->segment.duration != duration;
    source->segment.duration = duration;
    GST_OBJECT_UNLOCK(source);
    if (changed) {
        gst_element_post_message(GST_ELEMENT(source), gst_message_new_duration_changed(GST_OBJECT(source)));
    }
}

GstFlowReturn create(GstBaseSrc* source, guint64 offset, guint size, GstBuffer** buffer)
{
    auto& transfer = transferOf(source);
    std::string bytes;
    std::string error;
    switch (transfer.read(offset, size, bytes, error)) {
    case Transfer::Outcome::data:
        break;
    case Transfer::Outcome::end:
        return GST_FLOW_EOS;
    case Transfer::Outcome::flushing:
        return GST_FLOW_FLUSHING;
    case Transfer::Outcome::failed:
        GST_ELEMENT_ERROR(source, RESOURCE, READ, ("Could not read %s", transfer.location().c_str()),
                          ("%s", error.c_str()));
        return GST_FLOW_ERROR;
    }
    announceLength(source, transfer.length());
    GstBuffer* made = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
    gst_buffer_fill(made, 0, bytes.data(), bytes.size());
    GST_BUFFER_OFFSET(made) = offset;
    GST_BUFFER_OFFSET_END(made) = offset + bytes.size();
    *buffer = made;
    return GST_FLOW_OK;
}

gboolean query(GstBaseSrc* source, GstQuery* query)
{
    if (GST_QUERY_TYPE(query) != GST_QUERY_SCHEDULING) {
        return parentClass->query(source, query);
    }
    // Pushed only, never pulled: an element that pulled (the decoding bin's type finder) would
    // read from its own thread and, stopped, wait for that thread before this source is told to
    // interrupt its read, so a stop would wait for the server. Seeks go upstream as events.
    gst_query_set_scheduling(
        query, static_cast<GstSchedulingFlags>(GST_SCHEDULING_FLAG_SEEKABLE | GST_SCHEDULING_FLAG_BANDWIDTH_LIMITED), 1,
        -1, 0);
    gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
    return TRUE;
}

void classInit(gpointer klass, gpointer /*data*/)
{
    parentClass = static_cast<GstBaseSrcClass*>(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = finalizeHttpSource;
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Vexlo HTTP source", "Source/Network",
                                          "Reads http and https media with libcurl, stopped at any point", "Vexlo");
    static GstStaticPadTemplate output =
        GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
    gst_element_class_add_static_pad_template(element, &output);
    auto* base = GST_BASE_SRC_CLASS(klass);
    base->start = tell<&Transfer::resume>;
    base->stop = tell<&Transfer::close>;
    base->unlock = tell<&Transfer::interrupt>;
    base->unlock_stop = tell<&Transfer::resume>;
    base->get_size = getSize;
    base->is_seekable = isSeekable;
    base->create = create;
    base->query = query;
}

GstURIType uriType(GType /*type*/)
{
    return GST_URI_SRC;
}

const gchar* const* uriProtocols(GType /*type*/)
{
    static const gchar* const protocols[] = {"http", "https", nullptr};
    return protocols;
}

gchar* getUri(GstURIHandler* handler)
{
    return g_strdup(transferOf(handler).location().c_str());
}

gboolean setUri(GstURIHandler* handler, const gchar* uri, GError** error)
{
    // Taken whatever the address, and refused when opened: an address refused here would go to
    // the next source of its scheme, the system's, which knows no such rule.
    GST_OBJECT_LOCK(handler);
    const bool running = GST_STATE(handler) >= GST_STATE_PAUSED;
    GST_OBJECT_UNLOCK(handler);
    if (running) {
        // The transfer belongs to the streaming thread until the source stops.
        g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_STATE, "The address cannot change while the source runs");
        return FALSE;
    }
    transferOf(handler).setLocation(uri != nullptr ? uri : "");
    return TRUE;
}

void uriHandlerInit(gpointer interface, gpointer /*data*/)
{
    auto* handler = static_cast<GstURIHandlerInterface*>(interface);
    handler->get_type = uriType;
    handler->get_protocols = uriProtocols;
    handler->get_uri = getUri;
    handler->set_uri = setUri;
}

GType sourceType()
{
    static const GType type = [] {
        const GTypeInfo info{sizeof(VexloHttpSrcClass), nullptr, nullptr,      classInit, nullptr, nullptr,
                             sizeof(VexloHttpSrc),      0,       instanceInit, nullptr};
        const GType made = g_type_register_static(GST_TYPE_BASE_SRC, "VexloHttpSrc", &info, GTypeFlags{});
        const GInterfaceInfo uri{uriHandlerInit, nullptr, nullptr};
        g_type_add_interface_static(made, GST_TYPE_URI_HANDLER, &uri);
        return made;
    }();
    return type;
}

gboolean registerSource(GstPlugin* plugin)
{
    // Above the system's sources of the same schemes (the libsoup one is primary).
    return gst_element_register(plugin, "vexlohttpsrc", GST_RANK_PRIMARY + 1, sourceType());
}

/// The adaptive demuxers of the second generation fetch a playlist's segments with a downloader
/// of their own, not through a source: ranked out, the first generation's demuxers of the same
/// formats play such streams, and they open every segment through the source of its scheme, so
/// through this one.
void useDemuxersThatReadThroughSources()
{
    for (const char* name : {"hlsdemux2", "dashdemux2", "mssdemux2"}) {
        if (GstElementFactory* factory = gst_element_factory_find(name)) {
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
            gst_object_unref(factory);
        }
    }
}

} // namespace

bool useHttpMediaSource()
{
    static const bool registered = [] {
        if (gst_init_check(nullptr, nullptr, nullptr) == FALSE) {
            return false;
        }
        curl_global_init(CURL_GLOBAL_DEFAULT);
        useDemuxersThatReadThroughSources();
        return gst_plugin_register_static(GST_VERSION_MAJOR, GST_VERSION_MINOR, "vexlohttp",
                                          "The player's own http and https source", registerSource, "0.1", "unknown",
                                          "VexloPlayer", "Vexlo", "https://vexlo.example") != FALSE;
    }();
    return registered;
}

} // namespace VexloPlayer::detail
