// Building requests is on the path of every REST call: 10,000 of mixed kinds per iteration.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "VexloHttpFetcher/Resource.h"

namespace {

using namespace VexloHttpFetcher;

// Each override hands back a field, so the kind of request is chosen by data. Left alone, a
// resource is a GET with an empty parameter object, no token and no body type.
struct BenchResource final : Resource {
    Method methodValue = Method::GET;
    std::string pathValue;
    nlohmann::json parametersValue = nlohmann::json::object();
    std::optional<std::string> tokenValue;
    std::optional<TypeBody> bodyValue;

    Method method() const override { return methodValue; }
    std::string path() const override { return pathValue; }
    nlohmann::json parameters() const override { return parametersValue; }
    std::optional<std::string> token() const override { return tokenValue; }
    std::string baseURL() const override { return "https://api.example.com/api/v3"; }
    std::optional<TypeBody> typeBody() const override { return bodyValue; }
};

// Four kinds: three with parameters, each with a different body type, and one with neither. The
// token request goes without a token of its own.
std::vector<BenchResource> mixedResources()
{
    const std::string token(900, 'j'); // about the size of a signed access token
    std::vector<BenchResource> resources(4);
    resources[0].pathValue = "classes";
    resources[0].bodyValue = TypeBody::URL;
    resources[0].tokenValue = token;
    resources[0].parametersValue = {{"page", 3}, {"size", 20}, {"sort", "date,desc"}, {"language", "en"}};
    resources[1].pathValue = "users/E621E1F8-C36C-495A-93FC-0C247A3E6E5F/profile";
    resources[1].methodValue = Method::PATCH;
    resources[1].bodyValue = TypeBody::JSON;
    resources[1].tokenValue = token;
    resources[1].parametersValue = {{"weight", 70500}, {"ftp", 250}, {"fcMax", 185}, {"gender", 0}};
    resources[2].pathValue = "oauth/token";
    resources[2].methodValue = Method::POST;
    resources[2].bodyValue = TypeBody::SERIAL;
    // The password contains an ampersand, a space and an equals sign, which a key=value encoding
    // has to escape, so that work is in the measurement.
    resources[2].parametersValue = {
        {"grant_type", "password"}, {"username", "rider@example.com"}, {"password", "p&ss w=rd"}};
    // Method, parameters and body type keep their defaults here, which makes this the plainest
    // request of the four.
    resources[3].pathValue = "instructors";
    resources[3].tokenValue = token;
    return resources;
}

void BM_Build10000Requests(benchmark::State& state)
{
    const auto resources = mixedResources();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // The remainder takes the four resources in turn, so each iteration builds 2,500
            // requests of each kind.
            auto request = resources[static_cast<std::size_t>(i) % resources.size()].request();
            benchmark::DoNotOptimize(request);
        }
    }
    // Counts single requests, so the reported rate is requests per second and not batches of
    // 10,000.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Build10000Requests)->Unit(benchmark::kMillisecond);

} // namespace
