/*
 * Registers plain information routes on the router: a software version answer, a legal index with
 * its Markdown documents, and a static account page. The legal index is rewritten from a fixture
 * file, and the links it gives out lead back to the document route here. Handlers that need
 * settings hold the shared state by reference, so it must outlive the router.
 */
#include <fstream>
#include <regex>
#include <sstream>

#include "Routes.h"

namespace LocalService {

void addInfoRoutes(Router& router, ServiceState& state)
{
    // The last path segment is echoed as the type without a check, so a request for software/abc
    // answers with type "abc" and the same version and link as another name would.
    router.get(R"(/api/v1\.0/software/([^/]+))", [&state](const httplib::Request& req, httplib::Response& res) {
        sendJson(res, 200,
                 {{"type", req.matches[1].str()},
                  {"version", state.version()},
                  {"url", state.baseUrl + "/downloads/latest"}});
    });

    router.get("/legal/legal.json", [&state](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(state.config.fixturesDir / "legal" / "legal.json");
        // With exceptions turned off, a missing or malformed file parses to a discarded value,
        // which is not an object and so ends in the 500 below.
        const auto index = nlohmann::json::parse(in, nullptr, false);
        if (!index.is_object())
            return sendError(res, state, 500, "Legal index missing", "fixtures/legal/legal.json is not readable");
        nlohmann::json out = nlohmann::json::object();
        for (const char* list : {"privacy", "generalConditions"}) {
            // Created before the loop so that a list absent from the index still appears as an
            // empty array.
            out[list] = nlohmann::json::array();
            for (const auto& file : index.value(list, nlohmann::json::array()))
                out[list].push_back({{"languageCode", file.value("languageCode", "")},
                                     {"markdown", state.baseUrl + "/legal/" + file.value("document", "")}});
        }
        sendJson(res, 200, out);
    });

    // The character class has no slash or dot, so the captured name stays one file directly in the
    // legal folder; legal.json does not match.
    router.get(R"(/legal/([A-Za-z0-9_-]+\.md))", [&state](const httplib::Request& req, httplib::Response& res) {
        std::ifstream in(state.config.fixturesDir / "legal" / req.matches[1].str());
        if (!in)
            return sendError(res, state, 404, "Document not found");
        std::ostringstream text;
        text << in.rdbuf();
        res.set_content(text.str(), "text/markdown; charset=utf-8");
    });

    // The page the program sends a rider to who wants the account deleted; the deletion itself
    // is the service's business, asked for on this page, never by the program.
    router.get("/account/delete", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                        "<title>Delete your Vexlo account</title></head><body>"
                        "<h1>Delete your Vexlo account</h1>"
                        "<p>Sign in on this page to ask for your account and its data to be deleted.</p>"
                        "</body></html>",
                        "text/html; charset=utf-8");
    });
}

} // namespace LocalService
