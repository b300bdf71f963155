/*
 * Serves the service's media: the shared video clip, generated PNG pictures and stored avatars.
 * The video routes take a shared pointer from the media library and pass it to one function that
 * answers with the whole clip, a single range or several ranges. The picture routes look up the
 * requested item first and answer 404 when it is unknown; the generated ones then draw from two
 * fixed colour tables. Handlers keep a reference to the service state, which must outlive the
 * router.
 */
#include <array>

#include "ByteRanges.h"
#include "ConnectionStream.h"
#include "PngWriter.h"
#include "Routes.h"

namespace LocalService {
namespace {

// Indexes into both tables are reduced by the table size, so a colour can be added or removed
// without touching the routes.
constexpr std::array<std::uint32_t, 4> kLevelColours{0x2e7d32, 0xf9a825, 0xef6c00, 0xc62828};
constexpr std::array<std::uint32_t, 6> kInstructorColours{0x42a5f5, 0xab47bc, 0x26a69a, 0xffca28, 0xec407a, 0x8d6e63};

void sendPng(httplib::Response& res, std::string png)
{
    // Lets clients and shared caches reuse a generated picture for an hour, so a changed drawing
    // may take that long to show.
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_content(std::move(png), "image/png");
}

/// Serves part of the shared clip without copying it.
void sendSlice(httplib::Response& res, std::shared_ptr<const std::string> video, std::uint64_t offset,
               std::uint64_t length)
{
    // The provider runs after the handler has returned, so the lambda holds its own shared pointer
    // to keep the bytes alive. Positions count from the start of the slice: with offset 1000,
    // position 0 reads byte 1000 of the clip.
    res.set_content_provider(
        std::size_t(length), "video/mp4",
        [video = std::move(video), offset](std::size_t at, std::size_t count, httplib::DataSink& sink) {
            return sink.write(video->data() + offset + at, count);
        });
}

std::string contentRange(const ByteRange& range, std::uint64_t size)
{
    // Both ends are inclusive, so the first 100 bytes of a 1000-byte clip are "bytes 0-99/1000".
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(size);
}

/// The clip, whole or as the asked byte ranges (206; several ranges as multipart/byteranges).
void sendVideo(const httplib::Request& req, httplib::Response& res, const ServiceState& state,
               std::shared_ptr<const std::string> video)
{
    res.set_header("Accept-Ranges", "bytes");
    // Read before the pointer is moved into sendSlice, since the pointer is empty afterwards.
    const std::uint64_t size = video->size();
    if (!req.has_header(kRangeHeader)) {
        res.status = 200;
        return sendSlice(res, std::move(video), 0, size);
    }
    const auto asked = resolveRanges(req.get_header_value(kRangeHeader), size);
    switch (asked.kind) {
    // A Range header can still resolve to the whole clip, which is then answered with 200 as if
    // none had been sent.
    case RangeRequest::Kind::Whole:
        res.status = 200;
        return sendSlice(res, std::move(video), 0, size);
    case RangeRequest::Kind::Refused:
        // The star form names no range but tells the client the real size, so that it can ask
        // again within bounds.
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return sendError(res, state, 416, "Range not satisfiable",
                         "The Range header cannot be served: " + asked.reason);
    case RangeRequest::Kind::Partial:
        break;
    }
    res.status = 206;
    // A single range goes out as plain video with its position in the response header; only
    // several ranges need the multipart form.
    if (asked.ranges.size() == 1) {
        res.set_header("Content-Range", contentRange(asked.ranges.front(), size));
        return sendSlice(res, std::move(video), asked.ranges.front().first, asked.ranges.front().length());
    }
    // The boundary must not occur inside the video bytes, which a fresh random token makes very
    // unlikely.
    const std::string boundary = randomToken(18);
    std::string body;
    for (const auto& range : asked.ranges) {
        body +=
            "--" + boundary + "\r\nContent-Type: video/mp4\r\nContent-Range: " + contentRange(range, size) + "\r\n\r\n";
        // Unlike sendSlice, this copies each range into the body, so memory use grows with the
        // total length asked for.
        body.append(*video, std::size_t(range.first), std::size_t(range.length()));
        body += "\r\n";
    }
    // The two dashes after the boundary mark the end of the last part; without them a client would
    // expect another one.
    body += "--" + boundary + "--\r\n";
    res.set_content(std::move(body), ("multipart/byteranges; boundary=" + boundary).c_str());
}

} // namespace

void addMediaRoutes(Router& router, ServiceState& state)
{
    router.get(R"(/media/classes/([^/]+)/video\.mp4)", [&state](const httplib::Request& req, httplib::Response& res) {
        // The class id only decides between 404 and success; each known class gets the same clip.
        if (!state.catalogue.classArt(req.matches[1]))
            return sendError(res, state, 404, "Class not found");
        auto video = state.media.video();
        if (!video)
            return sendError(res, state, 404, "Video unavailable", state.media.unavailableReason());
        sendVideo(req, res, state, std::move(video));
    });

    // The sign-in entry screen's intro video: the same generated clip as the classes'.
    router.get("/media/intro/video.mp4", [&state](const httplib::Request& req, httplib::Response& res) {
        auto video = state.media.video();
        if (!video)
            return sendError(res, state, 404, "Video unavailable", state.media.unavailableReason());
        sendVideo(req, res, state, std::move(video));
    });

    // Both sizes are 16:9, 640x360 or 320x180, and differ only in scale. The colours wrap around
    // their tables: a first value of 5 gives 5 % 4 = 1, which is 0xf9a825.
    router.get(R"(/media/classes/([^/]+)/thumbnail-(small|big)\.png)",
               [&state](const httplib::Request& req, httplib::Response& res) {
                   const auto art = state.catalogue.classArt(req.matches[1]);
                   if (!art)
                       return sendError(res, state, 404, "Class not found");
                   const bool big = req.matches[2] == "big";
                   sendPng(res, makePng(big ? 640 : 320, big ? 360 : 180,
                                        kLevelColours[std::size_t(art->first) % kLevelColours.size()], 0x15171c,
                                        kInstructorColours[std::size_t(art->second) % kInstructorColours.size()]));
               });

    router.get(R"(/media/instructors/([^/]+)/avatar\.png)",
               [&state](const httplib::Request& req, httplib::Response& res) {
                   const auto position = state.catalogue.instructorPosition(req.matches[1]);
                   if (!position)
                       return sendError(res, state, 404, "Instructor not found");
                   // Position 7 gives 7 % 6 = 1 and so the colour 0xab47bc; instructors six places
                   // apart share a colour.
                   sendPng(res, makePng(128, 128, 0x2b2f38, 0x15171c,
                                        kInstructorColours[std::size_t(*position) % kInstructorColours.size()]));
               });

    router.get(R"(/media/riders/([^/]+)/avatar\.png)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = state.users.find(std::string(req.matches[1]));
        // Being found is not enough: the path text must also be a UUID, and both failures give the
        // same 404.
        if (!rider || !isUuid(std::string(req.matches[1])))
            return sendError(res, state, 404, "Rider not found");
        // Riders share one picture, as nothing from the rider record enters the drawing.
        sendPng(res, makePng(128, 128, 0x2b2f38, 0x15171c, kInstructorColours.front()));
    });

    router.get(R"(/media/avatars/([A-Za-z0-9-]+\.(png|jpg)))",
               [&state](const httplib::Request& req, httplib::Response& res) {
                   // Group 1 is the full file name with its extension, such as "a-1.png"; the
                   // inner group only limits the extension to png or jpg.
                   const auto picture = state.catalogue.avatar(req.matches[1]);
                   if (!picture)
                       return sendError(res, state, 404, "Avatar not found");
                   // The lookup supplies the content type along with the bytes, so it is not
                   // derived from the extension here.
                   res.set_content(picture->first, picture->second);
               });
}

} // namespace LocalService
