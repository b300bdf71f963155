/*
 * Runs a real service inside the test process and gives tests HTTP helpers to reach it. The
 * constructor settles the configuration, creates the service and starts its thread; the request
 * helpers make a new client per call, so they share no connection. The destructor stops the
 * service before it removes the directory.
 */
#include "support/RunningService.h"

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace LocalService::Testing {

// Goes through the other constructor, whose default of no media is set before this change is
// applied.
RunningService::RunningService(bool media)
    : RunningService(Configure([media](ServiceConfig& config) { config.media = media; }))
{}

RunningService::RunningService(const Configure& configure)
{
    ServiceConfig config = defaultConfig();
    // Port 0 lets the system choose a free port, so tests can run side by side.
    config.port = 0;
    config.media = false;
    // The generated clip is shared through the build folder; the key file is this test's own.
    config.dataDir = LOCAL_SERVICE_TEST_DATA_DIR;
    // The process id separates test programs running at once and the counter separates services
    // within one, so they do not share a key file.
    static std::atomic<int> s_instances{0};
    m_dataDir = std::filesystem::temp_directory_path() /
                ("local-service-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_instances++));
    config.publicKeyFile = m_dataDir / "pbpublic.pem";
    // Runs after the defaults above, so a test can override them, the port and key file included.
    configure(config);
    auto service = Service::create(config);
    if (!service)
        throw std::runtime_error("the service did not start: " + service.error());
    m_service = std::move(*service);
    // Started last, because the thread uses m_service at once.
    m_thread = std::thread([this] { m_service->run(); });
}

RunningService::~RunningService()
{
    // stop() before listening has begun would be lost; the thread would then serve forever.
    while (!m_service->isRunning())
        std::this_thread::yield();
    m_service->stop();
    m_thread.join();
    // With an error code, remove_all reports a failure here instead of throwing from the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(m_dataDir, error);
}

httplib::Client RunningService::client() const
{
    httplib::Client client("127.0.0.1", m_service->port());
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    return client;
}

nlohmann::json RunningService::signIn(const std::string& username, const std::string& password) const
{
    auto c = client();
    httplib::Params form{{"grant_type", "password"},
                         {"client_id", "vexlo-fitness"},
                         {"scope", "offline_access"},
                         {"username", username},
                         {"password", password}};
    const auto res = c.Post("/auth/realms/vexlo/protocol/openid-connect/token", form);
    // An empty result means no answer arrived; it is tested first because res->status needs one.
    if (!res || res->status != 200)
        throw std::runtime_error("sign-in failed");
    return nlohmann::json::parse(res->body);
}

httplib::Headers RunningService::bearer(const std::string& accessToken) const
{
    return {{"Authorization", "Bearer " + accessToken}, {"Accept", "application/json"}};
}

nlohmann::json RunningService::recorded() const
{
    auto c = client();
    const auto res = c.Get("/_control/requests");
    if (!res || res->status != 200)
        throw std::runtime_error("no recorded requests");
    return nlohmann::json::parse(res->body);
}

httplib::Result RunningService::send(const std::string& method, const std::string& target,
                                     const httplib::Headers& headers, const std::string& body) const
{
    httplib::Request request;
    request.method = method;
    request.path = target;
    request.headers = headers;
    request.body = body;
    auto c = client();
    return c.send(request);
}

std::string multipartBody(const std::string& boundary, const std::string& name, const std::string& filename,
                          const std::string& contentType, const std::string& payload)
{
    // The payload goes in as it is, so it must not contain the delimiter itself. The closing
    // delimiter is the boundary with two more dashes after it.
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + filename +
           "\"\r\nContent-Type: " + contentType + "\r\n\r\n" + payload + "\r\n--" + boundary + "--\r\n";
}

} // namespace LocalService::Testing
