#include "Service.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <httplib.h>

#include "GuardedServer.h"
#include "RequestGuard.h"
#include "Routes.h"
#include "ServiceState.h"

namespace LocalService {
namespace {

/// The signer of the key in `keyFile`, or of a key made now when none is named.
std::expected<std::unique_ptr<JwtSigner>, std::string> makeSigner(const std::filesystem::path& keyFile)
{
    if (keyFile.empty())
        return JwtSigner::create("local-" + randomToken(6));
    std::ifstream in(keyFile, std::ios::binary);
    if (!in)
        return std::unexpected("the signing key " + keyFile.string() + " cannot be read");
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto signer = JwtSigner::fromPrivateKeyPem(pem, "local-test-key");
    if (!signer)
        return std::unexpected("the signing key " + keyFile.string() + ": " + signer.error());
    return signer;
}

std::string bindFailure(const std::string& host, int port, int error)
{
    const std::string address = host + ":" + std::to_string(port);
    if (error == EADDRINUSE)
        return address + " is already in use (is another local-service running?); stop it or choose another --port";
    return "cannot listen on " + address + (error ? std::string(": ") + std::strerror(error) : std::string());
}

std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const auto temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return std::unexpected("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
        return std::unexpected("cannot write " + path.string() + ": " + error.message());
    return {};
}

} // namespace

Service::~Service() = default;

const std::string& Service::baseUrl() const
{
    return m_state->baseUrl;
}

std::expected<std::unique_ptr<Service>, std::string> Service::create(ServiceConfig config)
{
    std::unique_ptr<Service> service(new Service());
    service->m_stop = std::make_unique<StopSignal>();
    // Refusals decided before routing use the training service's error body; requests arrive only
    // after `run`, when the state exists.
    service->m_server = std::make_unique<GuardedServer>(
        config.limits, *service->m_stop,
        [self = service.get()](int status, const std::string& message, const std::string& description) {
            return errorBody(*self->m_state, status, message, description);
        });
    auto& server = *service->m_server;
    errno = 0;
    if (config.port == 0) {
        service->m_port = server.bind_to_any_port(config.host);
        if (service->m_port <= 0)
            return std::unexpected(bindFailure(config.host, 0, errno));
    } else {
        if (!server.bind_to_port(config.host, config.port))
            return std::unexpected(bindFailure(config.host, config.port, errno));
        service->m_port = config.port;
    }
    if (config.publicKeyFile.empty())
        config.publicKeyFile = config.dataDir / "pbpublic.pem";
    std::string baseUrl = config.publicUrl;
    if (baseUrl.empty()) {
        const bool ipv6 = config.host.find(':') != std::string::npos;
        baseUrl = "http://" + (ipv6 ? "[" + config.host + "]" : config.host) + ":" + std::to_string(service->m_port);
    }
    service->m_state = std::make_unique<ServiceState>(config, baseUrl, *service->m_stop);
    auto& state = *service->m_state;

    if (auto loaded = state.users.load(config.fixturesDir / "users.json", baseUrl); !loaded)
        return std::unexpected(loaded.error());
    if (auto loaded = state.catalogue.load(config.fixturesDir); !loaded)
        return std::unexpected(loaded.error());
    state.catalogue.growTo(config.catalogueSize);
    state.catalogue.setBaseUrl(baseUrl);
    // Least privilege: the account the program carries may send password resets, nothing else.
    state.users.addServiceAccount(config.serviceAccountUsername, config.serviceAccountPassword, {kPasswordResetRole});

    auto signer = makeSigner(config.signingKeyFile);
    if (!signer)
        return std::unexpected(signer.error());
    state.tokens =
        std::make_unique<TokenService>(state.clock, std::move(*signer), baseUrl + "/auth/realms/vexlo",
                                       config.accessTokenLifetimeSeconds, config.refreshTokenLifetimeSeconds);
    if (auto written = writeFileAtomically(config.publicKeyFile, state.tokens->signer().publicKeyBase64()); !written)
        return std::unexpected(written.error());
    state.media.prepare();

    auto guard = std::make_shared<const RequestGuard>(baseUrl, config.host, service->m_port);
    server.set_pre_routing_handler([&state, guard](const httplib::Request& req, httplib::Response& res) {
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
        // A request whose body cannot be read safely is answered before anything of the body is read.
        if (const RequestFraming* framing = GuardedServer::current(); framing && framing->refusal) {
            Router::recordUnrouted(req, state);
            sendError(res, state, framing->refusal->status, framing->refusal->message, framing->refusal->description);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (const auto refusal = guard->check(req)) {
            Router::recordUnrouted(req, state);
            sendError(res, state, refusal->status, refusal->message, refusal->description);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Called once an answer went out: its record keeps the status. Requests the library refuses
    // before routing reach only the error handler; each one starts afresh.
    server.set_logger([&state](const httplib::Request&, const httplib::Response& res) {
        Router::requestAnswered(state, res.status);
    });
    server.set_exception_handler([&state](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendError(res, state, 500, "Internal error");
    });

    Router router(server, state);
    server.set_error_handler([&state, routes = router.routes()](const httplib::Request& req, httplib::Response& res) {
        Router::recordUnrouted(req, state);
        // An answer that promises a body of its own (a dropped connection) keeps it.
        if (!res.body.empty() || res.content_provider_)
            return;
        if (const RequestFraming* framing = GuardedServer::current(); framing && framing->refusal) {
            res.status = framing->refusal->status;
            return sendError(res, state, res.status, framing->refusal->message, framing->refusal->description);
        }
        // 404 when no route takes the path; a library 400 when it serves no handler for the method.
        if (res.status == 404 || (res.status == 400 && !req.path.empty())) {
            if (const auto allowed = routes->methodsFor(req.path);
                !allowed.empty() && std::ranges::find(allowed, req.method) == allowed.end()) {
                std::string list;
                for (const auto& method : allowed)
                    list += (list.empty() ? "" : ", ") + method;
                res.set_header("Allow", list);
                return sendError(res, state, 405, "Method not allowed",
                                 req.method + " is not served on " + req.path + " (allowed: " + list + ")");
            }
        }
        if (res.status == 404)
            sendError(res, state, 404, "Not found", "No route for " + req.method + " " + req.path);
        else if (res.status == 413)
            sendError(res, state, 413, "Payload too large", "The request body is too large");
        else
            sendError(res, state, res.status, res.status == 400 ? "Malformed request" : "Request failed");
    });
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

void Service::run()
{
    m_server->listen_after_bind();
}

void Service::stop()
{
    m_stop->raise();
    m_server->stop();
}

bool Service::isRunning() const
{
    return m_server->is_running();
}

} // namespace LocalService
