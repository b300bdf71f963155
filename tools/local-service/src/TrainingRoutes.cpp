/*
 * Registers the HTTP routes for classes, instructors, a rider's activities and avatar, and the
 * class and activity files. Handlers turn the request into checked values with the helpers above
 * them, hand these to the catalogue in the shared `ServiceState`, and send back what it returns as
 * JSON. The query helpers report a fault as text for the handler to send with status 400, while
 * `filePart` sends its own error answer. Handlers stop at the first failed step, so nothing is
 * stored or deleted for a request that was refused.
 */
#include <charconv>
#include <sstream>

#include "BoundedJson.h"
#include "Multipart.h"
#include "Routes.h"

namespace LocalService {
namespace {

// 5,242,880 bytes; a picture of exactly this size is still accepted.
constexpr std::size_t kMaxAvatarBytes = 5 * 1024 * 1024;

// Parses a whole decimal number, or gives nothing. The text must be used up to its last character,
// so "12a", " 12" and the empty text are refused; so is "+5", because `from_chars` takes a minus
// sign but no plus.
std::optional<std::int64_t> toInteger(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits also arrives here as an error, not as a wrapped value.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// The members of a filter value: "a, b,c" gives a, b and c; empty members are skipped.
std::vector<std::string> members(std::string_view value)
{
    std::vector<std::string> out;
    std::stringstream stream{std::string(value)};
    std::string item;
    while (std::getline(stream, item, ',')) {
        // Trims blanks and tabs around the member. For " b" both positions are 1, which gives a
        // length of 1 and the text "b"; a member of blanks alone finds no position and is skipped.
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        if (first != std::string::npos)
            out.push_back(item.substr(first, last - first + 1));
    }
    return out;
}

/// Reads one integer query item within its range; absent gives the fallback.
std::expected<std::int64_t, std::string> integerItem(const FormFields& items, const char* name, std::int64_t fallback,
                                                     std::int64_t min, std::int64_t max)
{
    std::optional<std::string> text;
    for (const auto& [key, value] : items)
        if (key == name)
            text = value; // the last of several items wins
    // The fallback is returned without a range check, so the caller has to pick one that makes
    // sense.
    if (!text)
        return fallback;
    const auto value = toInteger(*text);
    // Both bounds are allowed: with 1 to 1000, the value 1000 passes and 1001 is refused, not
    // clamped.
    if (!value || *value < min || *value > max)
        return std::unexpected("\"" + std::string(name) + "\" must be a whole number from " + std::to_string(min) +
                               " to " + std::to_string(max));
    return *value;
}

// Builds the class filter from the query. Names it does not know are passed over, because the same
// query also carries items such as "page" or "sortBy". The first bad member ends the parse with
// its message.
std::expected<ClassFilter, std::string> classFilter(const FormFields& items)
{
    ClassFilter filter;
    for (const auto& [name, value] : items) {
        if (name == "levels") {
            // Each known item clears its list before filling it, so a repeated item replaces the
            // earlier one: "levels=1&levels=2" leaves only 2.
            filter.levels.clear();
            for (const auto& member : members(value)) {
                const auto level = toInteger(member);
                if (!level || *level < 0 || *level > 3)
                    return std::unexpected("\"levels\" holds " + member + ", not a level from 0 to 3");
                filter.levels.insert(*level);
            }
        } else if (name == "languages") {
            filter.languages.clear();
            // Upper case makes "en" and "EN" the same entry; class types are treated alike below.
            for (const auto& member : members(value))
                filter.languages.insert(upperCase(member));
        } else if (name == "durations") {
            filter.durations.clear();
            for (const auto& member : members(value)) {
                const auto duration = toInteger(member);
                if (!duration || *duration < 0)
                    return std::unexpected("\"durations\" holds " + member + ", not milliseconds");
                filter.durations.push_back(*duration);
            }
        } else if (name == "instructorUuids") {
            filter.instructorUuids.clear();
            for (const auto& member : members(value)) {
                if (!isUuid(member))
                    return std::unexpected("\"instructorUuids\" holds " + member + ", not a UUID");
                // UUIDs are brought to lower case, so the same id written in another case does not
                // become a second entry.
                filter.instructorUuids.insert(lowerCase(member));
            }
        } else if (name == "classType") {
            filter.classTypes.clear();
            for (const auto& member : members(value))
                filter.classTypes.insert(upperCase(member));
        }
    }
    return filter;
}

// Reads the sort key and direction. Items that are absent leave the defaults of `ClassSort`, and a
// bad value is refused even if a later item of the same name would be valid.
std::expected<ClassSort, std::string> classSort(const FormFields& items)
{
    ClassSort sort;
    for (const auto& [name, value] : items) {
        if (name == "sortBy") {
            if (value != "title" && value != "duration" && value != "indexOrder" && value != "level" &&
                value != "instructor.name")
                return std::unexpected("\"sortBy\" must be title, duration, indexOrder, level or instructor.name");
            sort.key = value;
        } else if (name == "order") {
            if (value != "asc" && value != "desc")
                return std::unexpected(std::string("\"order\" must be asc or desc"));
            sort.ascending = value == "asc";
        }
    }
    return sort;
}

// Takes the named part out of a multipart upload. When it returns nothing the error answer has
// already been set, so the caller must return without sending another.
std::optional<MultipartPart> filePart(const httplib::Request& req, httplib::Response& res, const ServiceState& state,
                                      const std::string& partName)
{
    auto parts = parseMultipart(contentTypeOf(req), req.body);
    if (!parts) {
        // A body that claims to be multipart but cannot be parsed gives 400; any other content
        // type gives 415.
        sendError(res, state, contentTypeOf(req).starts_with("multipart/") ? 400 : 415, "Malformed upload",
                  parts.error());
        return std::nullopt;
    }
    // If several parts share the name, the first one is taken. It is moved out, which avoids
    // copying the upload, and the local list is not used again.
    for (auto& part : *parts)
        if (part.name == partName)
            return std::move(part);
    sendError(res, state, 400, "Malformed upload", "The upload has no part named \"" + partName + "\"");
    return std::nullopt;
}

} // namespace

// The handlers keep a reference to the state, so it must outlive the router.
void addTrainingRoutes(Router& router, ServiceState& state)
{
    router.get("/classes", [&state](const httplib::Request& req, httplib::Response& res) {
        if (!requireAccess(req, res, state))
            return;
        const auto items = queryItems(req);
        const auto page = integerItem(items, "page", 1, 1, 1'000'000);
        const auto pageSize = integerItem(items, "pageSize", 20, 1, 1000);
        const auto filter = classFilter(items);
        const auto sort = classSort(items);
        // All four values are parsed before any is judged, and the first fault in this order is
        // the one reported. Once the loop has passed, each value is known to be present, which the
        // dereferences below depend on. A new query value has to be added to this list too.
        for (const std::string* fault : {page ? nullptr : &page.error(), pageSize ? nullptr : &pageSize.error(),
                                         filter ? nullptr : &filter.error(), sort ? nullptr : &sort.error()})
            if (fault)
                return sendError(res, state, 400, "Bad query", *fault);
        sendJson(res, 200, state.catalogue.classPage(*filter, *sort, *page, *pageSize));
    });

    router.get(R"(/users/([^/]+)/classes/suggested)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        const auto items = queryItems(req);
        const auto limit = integerItem(items, "limit", 10, 1, 1000);
        // Any 64-bit whole number is accepted and anything but 0 means yes; a word such as "true"
        // is refused.
        const auto ignored = integerItem(items, "ignoredLastDone", 0, std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max());
        const auto filter = classFilter(items);
        for (const std::string* fault : {limit ? nullptr : &limit.error(), ignored ? nullptr : &ignored.error(),
                                         filter ? nullptr : &filter.error()})
            if (fault)
                return sendError(res, state, 400, "Bad query", *fault);
        // From here on the id comes from the rider that `requireRider` returned, not from the text
        // in the path.
        sendJson(res, 200, state.catalogue.suggestedClasses(*filter, rider->uuid, *limit, *ignored != 0));
    });

    router.get("/instructors", [&state](const httplib::Request& req, httplib::Response& res) {
        if (!requireAccess(req, res, state))
            return;
        sendJson(res, 200, state.catalogue.instructors());
    });

    router.get(R"(/users/([^/]+)/activities)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        const auto items = queryItems(req);
        // Naming either item switches to paging. With 230 activities, a query without both gets
        // page 1 of size 230, so the whole history; "page=2" alone gets the second page of 50.
        const bool paged = formValue(items, "page") || formValue(items, "pageSize");
        // At least 1, so that a rider without activities still has a valid page size and the range
        // from 1 to `all` is not empty.
        const auto all = std::int64_t(std::max<std::size_t>(state.catalogue.activityCount(rider->uuid), 1));
        const auto page = integerItem(items, "page", 1, 1, 1'000'000);
        const auto pageSize = integerItem(items, "pageSize", paged ? 50 : all, 1, paged ? 1000 : all);
        if (!page)
            return sendError(res, state, 400, "Bad query", page.error());
        if (!pageSize)
            return sendError(res, state, 400, "Bad query", pageSize.error());
        sendJson(res, 200, state.catalogue.historyPage(rider->uuid, *page, *pageSize));
    });

    router.post(R"(/users/([^/]+)/activities)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        const auto part = filePart(req, res, state, "activity");
        if (!part)
            return;
        // Parsing comes before storing, so the catalogue only ever receives a well-formed JSON
        // document from this route.
        auto document = parseJson(part->content);
        if (!document)
            return sendError(res, state, 400, "Malformed activity", "activity.json is not usable: " + document.error());
        // On refusal the catalogue supplies both the HTTP status and the explanation, and they are
        // passed on unchanged.
        auto stored = state.catalogue.storeActivity(rider->uuid, std::move(*document));
        if (!stored)
            return sendError(res, state, stored.error().first, "Activity refused", stored.error().second);
        sendJson(res, 201, *stored);
    });

    router.post(R"(/users/([^/]+)/activities/bulk-delete)",
                [&state](const httplib::Request& req, httplib::Response& res) {
                    const auto rider = requireRider(req, res, state, req.matches[1]);
                    if (!rider)
                        return;
                    const auto body = jsonBody(req, res, state);
                    if (!body)
                        return;
                    if (!body->is_object() || !body->contains("uuids") || !(*body)["uuids"].is_array())
                        return sendError(res, state, 400, "Bad request", "The body must be {\"uuids\": [text, ...]}");
                    // The ids are all collected before anything is deleted, so one entry that is
                    // not a text refuses the request with no activity removed. An empty list is
                    // accepted.
                    std::vector<std::string> uuids;
                    for (const auto& uuid : (*body)["uuids"]) {
                        if (!uuid.is_string())
                            return sendError(res, state, 400, "Bad request", "Every entry of \"uuids\" must be a text");
                        uuids.push_back(uuid.get<std::string>());
                    }
                    state.catalogue.deleteActivities(rider->uuid, uuids);
                    // Success has no body, so the answer does not tell how many activities were
                    // deleted.
                    res.status = 204;
                });

    router.put(R"(/users/([^/]+)/avatars)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto rider = requireRider(req, res, state, req.matches[1]);
        if (!rider)
            return;
        const auto part = filePart(req, res, state, "avatar");
        if (!part)
            return;
        if (part->content.size() > kMaxAvatarBytes)
            return sendError(res, state, 413, "Avatar too large", "An avatar may have at most 5 MB");
        // The type is decided by the leading bytes of the content, not by what the upload
        // declares. Another format needs its own signature test here; in such literals a hex
        // escape swallows any hex digits that follow it.
        std::string contentType;
        if (part->content.starts_with("\x89PNG\r\n\x1a\n"))
            contentType = "image/png";
        else if (part->content.starts_with("\xff\xd8\xff"))
            contentType = "image/jpeg";
        else
            return sendError(res, state, 415, "Unsupported picture", "An avatar must be a PNG or JPEG picture");
        // The picture is stored before the user record points to it, so the profile does not name
        // a picture that failed to be stored. The catalogue's return value is appended to the base
        // URL to form the full address.
        const std::string url = state.baseUrl + state.catalogue.storeAvatar(rider->uuid, part->content, contentType);
        state.users.setAvatarUrl(rider->uuid, url);
        sendJson(res, 200, {{"avatarUrl", url}});
    });

    // The group captures the name without its extension: "/files/classes/abc.json" asks for "abc".
    // The dot is escaped to match only a real dot, and a name cannot contain a slash.
    router.get(R"(/files/classes/([^/]+)\.json)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto record = state.catalogue.fullClass(req.matches[1]);
        if (!record)
            return sendError(res, state, 404, "Class not found");
        sendJson(res, 200, *record);
    });

    router.get(R"(/files/activities/([^/]+)\.json)", [&state](const httplib::Request& req, httplib::Response& res) {
        const auto document = state.catalogue.activityDocument(req.matches[1]);
        if (!document)
            return sendError(res, state, 404, "Activity not found");
        sendJson(res, 200, *document);
    });
}

} // namespace LocalService
