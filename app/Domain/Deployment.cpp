/*
 * Reads a JSON object of settings and answers lookups by dotted key. Loading runs from choosing a
 * file, through reading it whole, to a parse that accepts only an object at the root; each typed
 * getter first walks the tree to a node and then checks its kind. Failures travel as std::expected
 * values that carry the source. One process-wide instance is loaded on first use or installed
 * beforehand, under a mutex.
 */
#include "Domain/Deployment.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "VexloContainer/SharedResource.h"

namespace VexloDomain {

namespace {

std::mutex standardMutex;
std::shared_ptr<const Deployment> standardDeployment;

} // namespace

std::string DeploymentError::description() const
{
    switch (reason) {
    case Reason::unreadableFile:
        return "the deployment file " + source + " cannot be used: " + detail;
    case Reason::missingValue:
        return "the deployment value \"" + key + "\" is not set (" + source + ")";
    case Reason::invalidValue:
        break;
    }
    return "the deployment value \"" + key + "\" is not usable (" + source + "): " + detail;
}

Deployment::Deployment()
    : m_values(std::make_unique<nlohmann::json>(nlohmann::json::object())), m_source("no deployment file")
{}
// Defined here because destroying the unique_ptr needs the complete JSON type, which the header
// only forward-declares.
Deployment::~Deployment() = default;
// Copies the whole tree. Declaring the copy operations suppresses the implicit moves, so moving a
// Deployment also copies, and m_values is never left null.
Deployment::Deployment(const Deployment& other)
    : m_values(std::make_unique<nlohmann::json>(*other.m_values)), m_source(other.m_source)
{}
Deployment& Deployment::operator=(const Deployment& other)
{
    if (this != &other) {
        m_values = std::make_unique<nlohmann::json>(*other.m_values);
        m_source = other.m_source;
    }
    return *this;
}

std::expected<Deployment, DeploymentError> Deployment::load(const std::optional<std::filesystem::path>& dataFolder)
{
    // An empty variable counts as unset. A named file is not tested for existence, so a wrong path
    // ends in an error instead of falling back to the data folder.
    if (const char* named = std::getenv("VEXLO_DEPLOYMENT"); named != nullptr && *named != '\0') {
        return fromFile(named);
    }
    if (dataFolder) {
        const auto file = *dataFolder / "deployment.json";
        // With an error code, exists() reports a failed check as false instead of throwing.
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) {
            return fromFile(file);
        }
    }
    return Deployment();
}

std::expected<Deployment, DeploymentError> Deployment::fromFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::unexpected(
            DeploymentError{DeploymentError::Reason::unreadableFile, {}, file.string(), "it cannot be opened"});
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return fromJson(text.str(), file.string());
}

std::expected<Deployment, DeploymentError> Deployment::fromJson(std::string_view json, std::string source)
{
    // The false argument makes bad JSON come back as a discarded value, not an exception. Valid
    // JSON such as [] is refused as well.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::unexpected(
            DeploymentError{DeploymentError::Reason::unreadableFile, {}, std::move(source), "it is not a JSON object"});
    }
    Deployment deployment;
    *deployment.m_values = std::move(parsed);
    deployment.m_source = std::move(source);
    return deployment;
}

const Deployment& Deployment::standard()
{
    // Held during the load, so concurrent first callers wait for a single read. The mutex is not
    // recursive: nothing called by load() may call standard().
    const std::scoped_lock lock(standardMutex);
    if (!standardDeployment) {
        auto loaded = load(VexloContainer::SharedResource::urlModel());
        // A failed load is stored as an empty deployment, so later calls do not try the file
        // again.
        standardDeployment = std::make_shared<const Deployment>(loaded ? std::move(*loaded) : Deployment());
    }
    return *standardDeployment;
}

void Deployment::setStandard(std::shared_ptr<const Deployment> deployment)
{
    const std::scoped_lock lock(standardMutex);
    // A null pointer clears the stored deployment, and the next standard() loads again.
    standardDeployment = std::move(deployment);
}

// Descends one object per dotted part: "a.b" finds "a" in the root, then "b" inside it. The
// returned pointer leads into m_values and ends with it.
std::expected<const nlohmann::json*, DeploymentError> Deployment::find(std::string_view key) const
{
    const nlohmann::json* node = m_values.get();
    std::size_t start = 0;
    while (true) {
        const auto end = key.find('.', start);
        const auto part =
            std::string(key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // A null value, or a plain value where an object is needed to go on, counts as missing.
        // The contains() test must come first, since operator[] on a const object requires the key
        // to exist.
        if (!node->is_object() || !node->contains(part) || (*node)[part].is_null()) {
            return std::unexpected(error(DeploymentError::Reason::missingValue, key, {}));
        }
        node = &(*node)[part];
        if (end == std::string_view::npos) {
            return node;
        }
        start = end + 1;
    }
}

DeploymentError Deployment::error(DeploymentError::Reason reason, std::string_view key, std::string detail) const
{
    return DeploymentError{reason, std::string(key), m_source, std::move(detail)};
}

std::expected<std::string, DeploymentError> Deployment::text(std::string_view key) const
{
    auto node = find(key);
    if (!node) {
        return std::unexpected(std::move(node.error()));
    }
    if (!(*node)->is_string() || (*node)->get_ref<const std::string&>().empty()) {
        return std::unexpected(error(DeploymentError::Reason::invalidValue, key, "a non-empty text is expected"));
    }
    return (*node)->get<std::string>();
}

std::expected<std::int64_t, DeploymentError> Deployment::integer(std::string_view key) const
{
    auto node = find(key);
    if (!node) {
        return std::unexpected(std::move(node.error()));
    }
    // Only JSON integers pass: 3.0 and "3" are both invalid.
    if (!(*node)->is_number_integer()) {
        return std::unexpected(error(DeploymentError::Reason::invalidValue, key, "a whole number is expected"));
    }
    return (*node)->get<std::int64_t>();
}

bool Deployment::contains(std::string_view key) const
{
    // True for any non-null value, even a whole object, so text() or integer() can still report
    // the same key as invalid.
    return find(key).has_value();
}

} // namespace VexloDomain
