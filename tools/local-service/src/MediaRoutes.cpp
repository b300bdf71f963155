#include "PngWriter.h"
#include "Routes.h"

#include <array>

namespace LocalService {
namespace {

constexpr std::array<std::uint32_t, 4> kLevelColours { 0x2e7d32, 0xf9a825, 0xef6c00, 0xc62828 };
constexpr std::array<std::uint32_t, 6> kInstructorColours { 0x42a5f5, 0xab47bc, 0x26a69a, 0xffca28, 0xec407a, 0x8d6e63 };

void sendPng(httplib::Response& res, std::string png)
{
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_content(std::move(png), "image/png");
}

} // namespace

void addMediaRoutes(Router& router, ServiceState& state)
{
    router.get(R"(/media/classes/([^/]+)/video\.mp4)", [&state](const httplib::Request& req, httplib::Response& res) {
        if (!state.catalogue.classArt(req.matches[1])) return sendError(res, state, 404, "Class not found");
        const auto video = state.media.video();
        if (!video) return sendError(res, state, 404, "Video unavailable", state.media.unavailableReason());
        // The library answers a Range header with 206 and the asked bytes of this body.
        res.set_header("Accept-Ranges", "bytes");
        res.set_content(*video, "video/mp4");
    });

    router.get(R"(/media/classes/([^/]+)/thumbnail-(small|big)\.png)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto art = state.catalogue.classArt(req.matches[1]);
        if (!art) return sendError(res, state, 404, "Class not found");
        const bool big = req.matches[2] == "big";
        sendPng(res, makePng(big ? 640 : 320, big ? 360 : 180, kLevelColours[std::size_t(art->first) % kLevelColours.size()], 0x15171c,
                         kInstructorColours[std::size_t(art->second) % kInstructorColours.size()]));
    });

    router.get(R"(/media/instructors/([^/]+)/avatar\.png)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto position = state.catalogue.instructorPosition(req.matches[1]);
        if (!position) return sendError(res, state, 404, "Instructor not found");
        sendPng(res, makePng(128, 128, 0x2b2f38, 0x15171c, kInstructorColours[std::size_t(*position) % kInstructorColours.size()]));
    });

    router.get(R"(/media/avatars/([A-Za-z0-9-]+\.(png|jpg)))", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto picture = state.catalogue.avatar(req.matches[1]);
        if (!picture) return sendError(res, state, 404, "Avatar not found");
        res.set_content(picture->first, picture->second);
    });
}

} // namespace LocalService
