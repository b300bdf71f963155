/*
 * Describes one request to the training service as a variant case and answers, by visiting that
 * case, what is needed to send it: method, base address, path, parameters, token and body type.
 * Each answer is computed on demand from the case's own fields, and the answers must agree with
 * each other, since path and base address together form the target and the body type says how the
 * parameters or payload travel. The one piece of changing shared state is the service base
 * address, cached for the process behind a mutex.
 */
#include "VexloDezedozApi/ApiDezedoz.h"

#include <mutex>
#include <type_traits>

#include "Foundation/UrlEncoding.h"
#include "Foundation/UserDefaults.h"

namespace VexloDezedozApi {

namespace {

// Joins several lambdas into one visitor. A lambda naming the case wins over one taking const
// auto&, because a non-template is preferred when both match equally well. Where a visitor has
// such a catch-all, a new case silently falls into it; path and description have none and stop
// compiling until the case is added.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

using Foundation::UrlEncoding::encodePathSegment;

std::string usersPath(const std::string& user, std::string_view rest)
{
    // Only the user is encoded. The rest is appended as it stands, so it must bring its own
    // leading slash: user "ann" with "/avatars" gives "users/ann/avatars".
    return "users/" + encodePathSegment(user) + std::string(rest);
}

// Query items first (a later name replaces an earlier one), the case's own keys after them.
nlohmann::json queryParameters(const ApiDezedoz::QueryItems& items)
{
    // Starting from an explicit object makes an empty item list give {} and not null.
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& item : items) {
        // An item without a value is kept, with an empty text.
        parameters[item.name] = item.value.value_or("");
    }
    return parameters;
}

std::string quoted(const std::string& text)
{
    // Dumping as JSON adds the quotes and escapes quotes and line breaks inside the text, so a
    // description stays on one line. The text has to be valid UTF-8, which dump requires.
    return nlohmann::json(text).dump();
}

} // namespace

std::optional<std::string> ApiDezedoz::serviceBaseURL()
{
    // The lock covers both the lookup and the copy made for the return value, so concurrent first
    // calls cannot race on the cache.
    static std::mutex mutex;
    static std::optional<std::string> cached;
    const std::scoped_lock lock(mutex);
    // Only a value that was found is cached. While the setting is missing each call looks again,
    // so it may be set late; once found, later changes to it are not seen by this process.
    if (!cached) {
        if (auto value = Foundation::UserDefaults::standard()->string(baseURLKey)) {
            cached = std::move(*value);
        }
    }
    return cached;
}

VexloHttpFetcher::Method ApiDezedoz::method() const
{
    using VexloHttpFetcher::Method;
    // Deleting is a POST because the identifiers travel in a JSON body to the "bulk-delete" path.
    // The catch-all makes any case not named here a GET.
    return std::visit(Overloaded{
                          [](const UploadUserAvatar&) { return Method::PUT; },
                          [](const UploadActivity&) { return Method::POST; },
                          [](const DeleteActivities&) { return Method::POST; },
                          [](const auto&) { return Method::GET; },
                      },
                      m_case);
}

std::string ApiDezedoz::path() const
{
    // Both history cases and UploadActivity share one path: the method sets the upload apart, and
    // only GetListHistory adds page parameters. The GetItemDetail path is taken as given, and the
    // GetActivity path is already percent-encoded, so neither may be encoded again.
    return std::visit(Overloaded{
                          [](const GetListOfClasses&) -> std::string { return "classes"; },
                          [](const GetItemDetail& c) { return c.path; },
                          [](const GetRandomListOfClases& c) { return usersPath(c.userId, "/classes/suggested"); },
                          [](const GetHistory& c) { return usersPath(c.username, "/activities"); },
                          [](const GetListHistory& c) { return usersPath(c.username, "/activities"); },
                          [](const UploadUserAvatar& c) { return usersPath(c.username, "/avatars"); },
                          [](const GetActivity& c) { return c.withURLComponents.percentEncodedPath(); },
                          [](const UploadActivity& c) { return usersPath(c.username, "/activities"); },
                          [](const DeleteActivities& c) { return usersPath(c.username, "/activities/bulk-delete"); },
                          [](const GetInstructors&) -> std::string { return "instructors"; },
                      },
                      m_case);
}

nlohmann::json ApiDezedoz::parameters() const
{
    return std::visit(Overloaded{
                          [](const GetListOfClasses& c) {
                              auto parameters = queryParameters(c.queryItems);
                              // Written after the query items so the case's own number wins: an
                              // item "page" with text "7" and c.page 2 give the number 2.
                              parameters["page"] = c.page;
                              parameters["pageSize"] = c.size;
                              return parameters;
                          },
                          [](const GetRandomListOfClases& c) {
                              auto parameters = queryParameters(c.queryItems);
                              // An unset limit adds no key, so an item named "limit" among the
                              // query items would then stand.
                              if (c.limit) {
                                  parameters["limit"] = *c.limit;
                              }
                              if (c.ignoredLastDone) {
                                  parameters["ignoredLastDone"] = *c.ignoredLastDone;
                              }
                              return parameters;
                          },
                          [](const GetListHistory& c) {
                              auto parameters = queryParameters(c.queryItems);
                              parameters["page"] = c.page;
                              parameters["pageSize"] = c.size;
                              return parameters;
                          },
                          [](const DeleteActivities& c) {
                              // The double braces make an object with one key, as in {"uuids":
                              // ["ab", "AB"]}; nlohmann reads a list of pairs that start with a
                              // text as an object.
                              return nlohmann::json{{"uuids", c.uuids}};
                          },
                          [](const auto&) { return nlohmann::json::object(); },
                      },
                      m_case);
}

std::optional<std::string> ApiDezedoz::token() const
{
    // GetItemDetail gives a present but empty text while GetActivity gives none, so a caller that
    // tests for presence sees two different answers. The catch-all needs an accessToken field in
    // every case that reaches it.
    return std::visit(Overloaded{
                          [](const GetItemDetail&) -> std::optional<std::string> { return std::string(); },
                          [](const GetHistory& c) -> std::optional<std::string> { return c.accessToken; },
                          [](const GetActivity&) -> std::optional<std::string> { return std::nullopt; },
                          [](const auto& c) -> std::optional<std::string> { return c.accessToken; },
                      },
                      m_case);
}

std::string ApiDezedoz::baseURL() const
{
    // GetItemDetail and GetActivity carry their own address; the others use the configured one, or
    // an empty text while none is set.
    return std::visit(Overloaded{
                          [](const GetItemDetail& c) { return c.host; },
                          [](const GetActivity& c) {
                              // The document's whole address but its path: scheme, host, port
                              // and query; the fragment never travels.
                              auto base = c.withURLComponents;
                              // path() delivers the path separately, so leaving it here would put
                              // it into the address twice. The work is done on a copy because the
                              // case is const.
                              base.path.clear();
                              base.fragment.reset();
                              auto url = base.url();
                              // Components that do not form a URL give an empty text.
                              return url ? url->absoluteString() : std::string();
                          },
                          [](const auto&) { return serviceBaseURL().value_or(std::string()); },
                      },
                      m_case);
}

std::optional<VexloHttpFetcher::TypeBody> ApiDezedoz::typeBody() const
{
    using VexloHttpFetcher::TypeBody;
    // This has to fit method(): the two uploads are multipart, the deletion sends its parameters
    // as JSON, and the GET cases put theirs in the URL, except GetActivity, which has no body type
    // because its query is already part of the base address.
    return std::visit(Overloaded{
                          [](const UploadUserAvatar&) -> std::optional<TypeBody> { return TypeBody::MultiPart; },
                          [](const UploadActivity&) -> std::optional<TypeBody> { return TypeBody::MultiPart; },
                          [](const DeleteActivities&) -> std::optional<TypeBody> { return TypeBody::JSON; },
                          [](const GetActivity&) -> std::optional<TypeBody> { return std::nullopt; },
                          [](const auto&) -> std::optional<TypeBody> { return TypeBody::URL; },
                      },
                      m_case);
}

const std::map<std::string, std::string>& ApiDezedoz::extraContentType()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const std::map<std::string, std::string> headers = {
        {"Accept", "text;q=0.9,*/*;q=0.8"},
        {"Content-Type", "application/json; charset=utf-8"},
    };
    return headers;
}

std::string ApiDezedoz::description() const
{
    // Payloads appear only as their size in bytes, and the accessToken fields are left out; keep
    // both so when adding a case.
    return std::visit(
        Overloaded{
            [](const GetListOfClasses& c) {
                return "getListOfClasses(page: " + std::to_string(c.page) + ", size: " + std::to_string(c.size) + ")";
            },
            [](const GetItemDetail& c) {
                return "getItemDetail(host: " + quoted(c.host) + ", path: " + quoted(c.path) + ")";
            },
            [](const GetRandomListOfClases& c) { return "getRandomListOfClases(userId: " + quoted(c.userId) + ")"; },
            [](const GetHistory& c) { return "getHistory(username: " + quoted(c.username) + ")"; },
            [](const GetListHistory& c) {
                return "getListHistory(username: " + quoted(c.username) + ", page: " + std::to_string(c.page) +
                       ", size: " + std::to_string(c.size) + ")";
            },
            [](const UploadUserAvatar& c) {
                return "uploadUserAvatar(username: " + quoted(c.username) + ", " + std::to_string(c.userAvatar.size()) +
                       " bytes)";
            },
            [](const GetActivity& c) {
                auto url = c.withURLComponents.url();
                // Components that do not form a URL are shown as "no URL", so describing a request
                // works even when it could not be sent.
                return "getActivity(" + (url ? url->absoluteString() : std::string("no URL")) + ")";
            },
            [](const UploadActivity& c) {
                return "uploadActivity(username: " + quoted(c.username) + ", " + std::to_string(c.activity.size()) +
                       " bytes)";
            },
            [](const DeleteActivities& c) {
                return "deleteActivities(uuids: " + nlohmann::json(c.uuids).dump() +
                       ", username: " + quoted(c.username) + ")";
            },
            [](const GetInstructors&) { return std::string("getInstructors"); },
        },
        m_case);
}

} // namespace VexloDezedozApi
