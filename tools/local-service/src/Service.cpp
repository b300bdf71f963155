#include "Service.h"

#include "Routes.h"
#include "ServiceState.h"

#include <fstream>

#include <httplib.h>
#include <unistd.h>

namespace LocalService {
namespace {

constexpr std::size_t kMaxPayloadBytes = 32 * 1024 * 1024;

std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const auto temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return std::unexpected("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, path, error);
    if (error) return std::unexpected("cannot write " + path.string() + ": " + error.message());
    return {};
}

} // namespace

Service::~Service() = default;

const std::string& Service::baseUrl() const { return m_state->baseUrl; }

std::expected<std::unique_ptr<Service>, std::string> Service::create(ServiceConfig config)
{
    std::unique_ptr<Service> service(new Service());
    service->m_server = std::make_unique<httplib::Server>();
    auto& server = *service->m_server;
    if (config.port == 0) {
        service->m_port = server.bind_to_any_port(config.host);
        if (service->m_port <= 0) return std::unexpected("cannot listen on " + config.host);
    } else {
        if (!server.bind_to_port(config.host, config.port))
            return std::unexpected("cannot listen on " + config.host + ":" + std::to_string(config.port));
        service->m_port = config.port;
    }
    if (config.publicKeyFile.empty()) config.publicKeyFile = config.dataDir / "pbpublic.pem";
    std::string baseUrl = config.publicUrl;
    if (baseUrl.empty()) {
        const bool ipv6 = config.host.find(':') != std::string::npos;
        baseUrl = "http://" + (ipv6 ? "[" + config.host + "]" : config.host) + ":" + std::to_string(service->m_port);
    }
    service->m_state = std::make_unique<ServiceState>(config, baseUrl);
    auto& state = *service->m_state;

    if (auto loaded = state.users.load(config.fixturesDir / "users.json"); !loaded) return std::unexpected(loaded.error());
    if (auto loaded = state.catalogue.load(config.fixturesDir); !loaded) return std::unexpected(loaded.error());
    state.catalogue.setBaseUrl(baseUrl);
    state.users.addServiceAccount(config.serviceAccountUsername, config.serviceAccountPassword);

    auto signer = JwtSigner::create("local-" + randomToken(6));
    if (!signer) return std::unexpected(signer.error());
    state.tokens = std::make_unique<TokenService>(state.clock, std::move(*signer), baseUrl + "/auth/realms/vexlo",
        config.accessTokenLifetimeSeconds, config.refreshTokenLifetimeSeconds);
    if (auto written = writeFileAtomically(config.publicKeyFile, state.tokens->signer().publicKeyBase64()); !written)
        return std::unexpected(written.error());
    state.media.prepare();

    server.set_payload_max_length(kMaxPayloadBytes);
    server.set_keep_alive_timeout(2);
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        Router::beginRequest();
        // The library refuses a multipart boundary followed by parameters (";charset=UTF-8"), which
        // the clients send, and caps form bodies at 8 KB, which batched analytics exceed. Keep the
        // real type aside and let the routes read these bodies themselves.
        auto& request = const_cast<httplib::Request&>(req); // the library's own request object is not const
        const auto it = request.headers.find("Content-Type");
        if (it != request.headers.end()) {
            const std::string type = lowerCase(it->second);
            if (type.starts_with("multipart/") || type.starts_with("application/x-www-form-urlencoded")) {
                request.headers.emplace(kOriginalContentTypeHeader, it->second);
                it->second = "application/octet-stream";
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([&state](const httplib::Request& req, httplib::Response& res) {
        Router::recordUnrouted(req, state);
        Router::dropRanges(req);
        if (!res.body.empty()) return;
        if (res.status == 404)
            sendError(res, state, 404, "Not found", "No route for " + req.method + " " + req.path);
        else if (res.status == 413)
            sendError(res, state, 413, "Payload too large", "The request body is too large");
        else
            sendError(res, state, res.status, res.status == 400 ? "Malformed request" : "Request failed");
    });
    // Requests the library refuses before routing reach only the error handler; start each one afresh.
    server.set_logger([](const httplib::Request&, const httplib::Response&) { Router::beginRequest(); });
    server.set_exception_handler([&state](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendError(res, state, 500, "Internal error");
    });

    Router router(server, state);
    addControlRoutes(router, state);
    addIdentityRoutes(router, state);
    addTrainingRoutes(router, state);
    addUserRoutes(router, state);
    addThirdPartyRoutes(router, state);
    addInfoRoutes(router, state);
    addAnalyticsRoutes(router, state);
    addMediaRoutes(router, state);
    return service;
}

void Service::run() { m_server->listen_after_bind(); }

void Service::stop() { m_server->stop(); }

bool Service::isRunning() const { return m_server->is_running(); }

} // namespace LocalService
