/*
 * Hosts the local service inside the test process and talks to it over HTTP. The constructor
 * creates the service with a data folder of its own and serves it on a thread; the destructor
 * stops it, joins the thread and then deletes the folder. The query and control methods each open
 * a client of their own against the base URL, and those that need an answer check its status
 * before using the body.
 */
#include "TestSupport/LocalService.h"

#include <atomic>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Foundation/UserDefaults.h"
#include "SecretRedaction.h"
#include "Service.h"
#include "ServiceConfig.h"

namespace TestSupport {

namespace {

// A new client for each call means that callers on different threads share no connection. The
// limits are in seconds, so a service that hangs ends in a failed call.
httplib::Client plainClient(const std::string& baseUrl)
{
    httplib::Client client(baseUrl);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    return client;
}

// The result is empty when no response came at all, so that is tested before the status is read.
// Throwing keeps callers from parsing an error body.
void check(const httplib::Result& result, int status, const char* what)
{
    if (!result || result->status != status) {
        throw std::runtime_error(std::string(what) + " failed");
    }
}

} // namespace

LocalService::LocalService() : LocalService(Options{}) {}

LocalService::LocalService(Options options)
{
    auto config = ::LocalService::defaultConfig();
    // Port 0 lets the system pick a free port, so parallel programs do not collide; the real
    // address is read back through baseUrl().
    config.port = 0;
    config.media = false;
    if (options.catalogueSize > 0) {
        config.catalogueSize = options.catalogueSize;
    }
    // The process id separates programs running in parallel, and the counter separates instances
    // within one program, ending their folder names in 0, 1 and so on. It is atomic because
    // instances may be made on several threads.
    static std::atomic<int> instances{0};
    m_dataDir = std::filesystem::temp_directory_path() /
                ("vexlo-local-service-test-" + std::to_string(::getpid()) + "-" + std::to_string(instances++));
    config.dataDir = m_dataDir;
    config.publicKeyFile = m_dataDir / "pbpublic.pem";
    auto service = ::LocalService::Service::create(config);
    if (!service) {
        throw std::runtime_error("the local service did not start: " + service.error());
    }
    m_service = std::move(*service);
    // Comes last, as the thread uses m_service at once. It also holds this object's address, which
    // stays valid because the class cannot be copied and the destructor joins the thread.
    m_thread = std::thread([this] { m_service->run(); });
}

LocalService::~LocalService()
{
    // The service must have stopped before its folder goes. The error-code form of remove_all
    // reports a failed removal without throwing out of the destructor.
    stop();
    std::error_code error;
    std::filesystem::remove_all(m_dataDir, error);
}

void LocalService::stop()
{
    // Makes a second call harmless: the shared service is stopped by the environment's TearDown
    // and again by its own destructor.
    if (!m_thread.joinable()) {
        return;
    }
    // stop() before the accept loop runs would be lost and join would hang.
    while (!m_service->isRunning()) {
        std::this_thread::yield();
    }
    m_service->stop();
    m_thread.join();
}

LocalService& LocalService::shared()
{
    static LocalService service;
    // The static initialiser runs once, even when several threads make the first call together.
    // Code that reads the base URL from the standard defaults must run after that first call.
    static const bool installed = [] {
        auto defaults = Foundation::UserDefaults::makeInMemory();
        (void)defaults->set("k_BASE_URL", service.baseUrl());
        Foundation::UserDefaults::setStandard(defaults);
        // The test program's environments are torn down after its last test and before its
        // statics; the framework owns the environment.
        class StopAfterTheLastTest final : public testing::Environment {
        public:
            void TearDown() override { service.stop(); }
        };
        testing::AddGlobalTestEnvironment(new StopAfterTheLastTest);
        return true;
    }();
    (void)installed;
    return service;
}

const std::string& LocalService::baseUrl() const
{
    return m_service->baseUrl();
}

nlohmann::json LocalService::tokenAnswer(const std::string& username, const std::string& password) const
{
    auto client = plainClient(baseUrl());
    const httplib::Params form{
        {"grant_type", "password"}, {"client_id", "vexlo-fitness"}, {"username", username}, {"password", password}};
    const auto result = client.Post("/auth/realms/vexlo/protocol/openid-connect/token", form);
    check(result, 200, "sign-in");
    return nlohmann::json::parse(result->body);
}

// Throws when the answer has no "access_token", so the caller never gets an empty token.
std::string LocalService::accessToken(const std::string& username, const std::string& password) const
{
    return tokenAnswer(username, password).at("access_token").get<std::string>();
}

nlohmann::json LocalService::recorded() const
{
    auto client = plainClient(baseUrl());
    const auto result = client.Get("/_control/requests");
    check(result, 200, "reading the recorded requests");
    return nlohmann::json::parse(result->body);
}

void LocalService::clearRecorded() const
{
    auto client = plainClient(baseUrl());
    (void)client.Delete("/_control/requests");
}

void LocalService::addFault(const nlohmann::json& fault) const
{
    auto client = plainClient(baseUrl());
    // Expects 201, as a fault is something created, where the other checked calls expect 200.
    check(client.Post("/_control/faults", fault.dump(), "application/json"), 201, "adding a fault");
}

void LocalService::clearFaults() const
{
    auto client = plainClient(baseUrl());
    (void)client.Delete("/_control/faults");
}

std::chrono::system_clock::time_point LocalService::now() const
{
    auto client = plainClient(baseUrl());
    const auto result = client.Get("/_control/clock");
    check(result, 200, "reading the service's clock");
    // The service reports milliseconds since the epoch, which no longer fit in 32 bits, hence the
    // 64-bit read.
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(nlohmann::json::parse(result->body).at("now").get<std::int64_t>()));
}

void LocalService::advanceClock(std::chrono::seconds by) const
{
    auto client = plainClient(baseUrl());
    // Adds to the service's clock rather than setting it: one hour is sent as 3600, and two such
    // calls move it by two hours.
    check(client.Post("/_control/clock", nlohmann::json{{"advanceSeconds", by.count()}}.dump(), "application/json"),
          200, "moving the service's clock");
}

nlohmann::json LocalService::getJson(const std::string& path, const std::string& accessToken) const
{
    auto client = plainClient(baseUrl());
    const auto result = client.Get(path, {{"Authorization", "Bearer " + accessToken}});
    check(result, 200, "GET");
    return nlohmann::json::parse(result->body);
}

std::optional<std::string> header(const nlohmann::json& request, const std::string& name)
{
    for (const auto& pair : request.at("headers")) {
        const auto key = pair.at("name").get<std::string>();
        // Header names ignore letter case in HTTP, so "authorization" finds "Authorization". With
        // a repeated header the first one wins.
        if (::strcasecmp(key.c_str(), name.c_str()) == 0) {
            return pair.at("value").get<std::string>();
        }
    }
    return std::nullopt;
}

std::string recordedSecret(const std::string& secret)
{
    // Calls the service's own function in this process, with no request sent, so a test compares
    // fingerprints and not the secrets themselves.
    return ::LocalService::SecretRedaction::fingerprint(secret);
}

} // namespace TestSupport
