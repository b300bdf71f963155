/*
 * Keeps the catalogue, activities and avatars in memory and builds the JSON answers from them on
 * request. load checks and normalises the fixtures, growTo may then multiply the classes, and
 * uploads go through the same activity check as the fixture history. Identifiers used for lookups
 * are kept in lower case, so most comparisons are plain equality. Public methods take the mutex
 * and hand out copies; the helpers ending in Locked expect it to be held already. The mutex is not
 * recursive, so code holding it must call those helpers and not another public method.
 */
#include "CatalogueStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "Polyline.h"
#include "UserDirectory.h"

namespace LocalService {
namespace {

// Reads the file and returns only the array stored under the key. A failed parse gives a discarded
// value, which is not an object, so bad syntax and a wrong shape end in the same message.
std::expected<nlohmann::json, std::string> readJson(const std::filesystem::path& file, const char* key)
{
    std::ifstream in(file);
    if (!in)
        return std::unexpected("cannot read " + file.string());
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains(key) || !document[key].is_array())
        return std::unexpected(file.string() + " holds no \"" + key + "\" array");
    return document[key];
}

// Tells whether the value is a whole number within min and max, both inclusive. Fractions, texts
// and null give false, so callers may pass a value of any type.
bool isIntegerIn(const nlohmann::json& value, std::int64_t min, std::int64_t max)
{
    // Unsigned values are compared as unsigned, because one above the signed 64-bit maximum would
    // turn negative if read as int64 and could slip under max. A negative min is met by every
    // unsigned value.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return max >= 0 && v <= std::uint64_t(max) && (min <= 0 || v >= std::uint64_t(min));
    }
    return value.is_number_integer() && value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
}

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

/// Checks an uploaded activity against the record the clients decode; a message for the first fault.
std::optional<std::string> checkActivity(const nlohmann::json& doc)
{
    if (!doc.is_object())
        return "the activity must be a JSON object";
    // In these conditions contains must come before the [] access: the document is const, and []
    // on a missing key of a const object is undefined.
    for (const char* key : {"userUuid", "classUuid"})
        if (!doc.contains(key) || !doc[key].is_string() || !isUuid(doc[key].get<std::string>()))
            return "\"" + std::string(key) + "\" must be a UUID";
    if (!doc.contains("classDuration") || !isIntegerIn(doc["classDuration"], kInt32Min, kInt32Max))
        return std::string("\"classDuration\" must be a 32-bit whole number");
    for (const char* key : {"uploadTime", "startTime"})
        if (!doc.contains(key) || !doc[key].is_number())
            return "\"" + std::string(key) + "\" must be milliseconds since 1970";
    // From here on fields are optional: absent and null both pass, and only a present value of the
    // wrong type is a fault.
    if (doc.contains("endTime") && !doc["endTime"].is_null() && !doc["endTime"].is_number())
        return std::string("\"endTime\" must be milliseconds since 1970");
    if (doc.contains("activityUuid") && !doc["activityUuid"].is_null() &&
        (!doc["activityUuid"].is_string() || !isUuid(doc["activityUuid"].get<std::string>())))
        return std::string("\"activityUuid\" must be a UUID");
    if (doc.contains("percentAchieved") && !doc["percentAchieved"].is_null() &&
        !isIntegerIn(doc["percentAchieved"], -128, 127))
        return std::string("\"percentAchieved\" must be a whole number from -128 to 127");
    if (doc.contains("ftpAchieved") && !doc["ftpAchieved"].is_null() &&
        !isIntegerIn(doc["ftpAchieved"], kInt32Min, kInt32Max))
        return std::string("\"ftpAchieved\" must be a 32-bit whole number");
    for (const char* key : {"calories", "intensityFactor", "rating", "userUpf", "distance"})
        if (doc.contains(key) && !doc[key].is_null() && !doc[key].is_number())
            return "\"" + std::string(key) + "\" must be a number";
    for (const char* key :
         {"classMode", "className", "classType", "powerDevice", "cadenceDevice", "pulseDevice", "softwareInfo"})
        if (doc.contains(key) && !doc[key].is_null() && !doc[key].is_string())
            return "\"" + std::string(key) + "\" must be a text";
    if (doc.contains("samples") && !doc["samples"].is_null()) {
        if (!doc["samples"].is_array())
            return std::string("\"samples\" must be an array");
        for (const auto& sample : doc["samples"]) {
            if (!sample.is_object())
                return std::string("every sample must be a JSON object");
            for (const char* key : {"time", "power", "cadence", "pulse"})
                if (sample.contains(key) && !sample[key].is_null() && !sample[key].is_number_integer())
                    return "sample \"" + std::string(key) + "\" must be a whole number";
            if (sample.contains("speed") && !sample["speed"].is_null() && !sample["speed"].is_number())
                return std::string("sample \"speed\" must be a number");
        }
    }
    if (doc.contains("hardwareInfo") && !doc["hardwareInfo"].is_null() && !doc["hardwareInfo"].is_object())
        return std::string("\"hardwareInfo\" must be an object");
    return std::nullopt;
}

// Gives an empty string when the key is absent or holds something other than a text, so callers
// need no check of their own.
std::string textOf(const nlohmann::json& record, const char* key)
{
    return record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : std::string();
}

} // namespace

// Reads all three files before taking the lock, so file access does not hold up other callers and
// an unreadable file leaves the store untouched. Records are appended to what is there, so a
// second call would add the fixtures again.
std::expected<void, std::string> CatalogueStore::load(const std::filesystem::path& fixturesDir)
{
    auto instructors = readJson(fixturesDir / "instructors.json", "instructors");
    if (!instructors)
        return std::unexpected(instructors.error());
    auto classes = readJson(fixturesDir / "classes.json", "classes");
    if (!classes)
        return std::unexpected(classes.error());
    auto history = readJson(fixturesDir / "history.json", "activities");
    if (!history)
        return std::unexpected(history.error());
    std::lock_guard lock(m_mutex);
    for (auto& instructor : *instructors) {
        // value() with a null default makes a missing key and a wrong type fail the same test.
        // Later code reads these fields without checking, so they must be verified here.
        if (!instructor.is_object() || !instructor.value("uuid", nlohmann::json()).is_string() ||
            !instructor.value("name", nlohmann::json()).is_string())
            return std::unexpected(std::string("instructors.json: an instructor lacks uuid or name"));
        instructor["uuid"] = lowerCase(instructor["uuid"].get<std::string>());
        m_instructors.push_back(instructor);
    }
    for (auto& record : *classes) {
        if (!record.is_object() || !record.value("uuid", nlohmann::json()).is_string() ||
            !record.value("level", nlohmann::json()).is_number_integer() ||
            !record.value("instructor", nlohmann::json()).is_string() ||
            !record.value("blocks", nlohmann::json()).is_array())
            return std::unexpected(std::string("classes.json: a class lacks uuid, level, instructor or blocks"));
        // Both identifiers are lowered because classLocked, instructorLocked and the instructor
        // filter compare them exactly.
        record["uuid"] = lowerCase(record["uuid"].get<std::string>());
        record["instructor"] = lowerCase(record["instructor"].get<std::string>());
        m_classes.push_back(record);
    }
    for (auto& document : *history) {
        if (const auto fault = checkActivity(document))
            return std::unexpected("history.json: " + *fault);
        document["activityUuid"] = lowerCase(document.value("activityUuid", randomUuid()));
        // The owner is stored in lower case beside the document; the per-rider queries compare
        // against this copy and not against the document's own field.
        m_activities.push_back({lowerCase(document["userUuid"].get<std::string>()), document});
    }
    return {};
}

void CatalogueStore::growTo(std::size_t count)
{
    std::lock_guard lock(m_mutex);
    // Taken once, before anything is added, so that copies are made from the loaded records and
    // not from earlier copies. An empty catalogue has nothing to copy and would make the modulo
    // below divide by zero.
    const std::size_t loaded = m_classes.size();
    if (loaded == 0)
        return;
    // Starts at the highest position in use, so the copies sort after all loaded classes.
    std::int64_t indexOrder = 0;
    for (const auto& record : m_classes)
        indexOrder = std::max(indexOrder, record.value("indexOrder", std::int64_t(0)));
    char uuid[48];
    for (std::size_t copy = loaded; copy < count; ++copy) {
        // A copy by value: the push_back below may reallocate the vector, which would leave a
        // reference dangling.
        nlohmann::json record = m_classes[copy % loaded];
        // The identifier comes from the vector index, so it is the same on each run: index 10 ends
        // in 00000000000a.
        std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012llx", static_cast<unsigned long long>(copy));
        record["uuid"] = std::string(uuid);
        // With 10 loaded classes, index 10 repeats record 0 as "(2)" and index 25 repeats record 5
        // as "(3)".
        record["title"] = textOf(record, "title") + " (" + std::to_string(copy / loaded + 1) + ")";
        record["indexOrder"] = ++indexOrder;
        m_classes.push_back(std::move(record));
    }
}

// URLs are put together when an answer is built, so a new base shows in later answers without
// touching the stored records.
void CatalogueStore::setBaseUrl(std::string baseUrl)
{
    std::lock_guard lock(m_mutex);
    m_baseUrl = std::move(baseUrl);
}

// Finds a class whatever the letter case of the identifier. The pointer leads into m_classes, so
// it is good only while the lock is held and no class is added.
const nlohmann::json* CatalogueStore::classLocked(const std::string& uuid) const
{
    const std::string wanted = lowerCase(uuid);
    for (const auto& record : m_classes)
        if (record["uuid"] == wanted)
            return &record;
    return nullptr;
}

// Expects the identifier in lower case. An unknown one still gives an object, with an empty name,
// so a class naming a missing instructor can be listed. avatarUrl is left out for instructors
// marked noAvatar, for whom instructorPosition gives nothing either.
nlohmann::json CatalogueStore::instructorLocked(const std::string& uuid) const
{
    for (const auto& instructor : m_instructors) {
        if (instructor["uuid"] != uuid)
            continue;
        nlohmann::json out = {{"uuid", uuid}, {"name", instructor["name"]}};
        if (!instructor.value("noAvatar", false))
            out["avatarUrl"] = m_baseUrl + "/media/instructors/" + uuid + "/avatar.png";
        return out;
    }
    return {{"uuid", uuid}, {"name", ""}};
}

// Each block adds a corner at its start and one at its end, both at its zone. Neighbouring blocks
// share the time between them, which draws the vertical step. Blocks of 60000 ms in zone 2 and
// 30000 ms in zone 3 give (0, 0.002), (0.06, 0.002), (0.06, 0.003), (0.09, 0.003).
std::string CatalogueStore::polylineLocked(const nlohmann::json& record) const
{
    // Corners of the zone step line: latitude is the time in seconds / 1000, longitude the zone / 1000.
    std::vector<std::pair<double, double>> corners;
    std::int64_t start = 0;
    for (const auto& block : record["blocks"]) {
        const std::int64_t duration = block.value("duration", std::int64_t(0));
        const double zone = double(block.value("zone", 1)) / 1000.0;
        corners.emplace_back(double(start / 1000) / 1000.0, zone);
        // The sum stays in milliseconds and is cut to whole seconds only for output, so rounding
        // does not add up: two blocks of 1500 ms end at 1 and 3 seconds.
        start += duration;
        corners.emplace_back(double(start / 1000) / 1000.0, zone);
    }
    return encodePolyline(corners);
}

// Builds the list form of a class, which fullClassLocked extends. Optional fields get defaults,
// while uuid, level, instructor and blocks are read directly because load guarantees them.
nlohmann::json CatalogueStore::shortClassLocked(const nlohmann::json& record) const
{
    const std::string uuid = record["uuid"];
    nlohmann::json out = {
        {"uuid", uuid},
        {"title", textOf(record, "title")},
        {"bigThumbnailUrl", m_baseUrl + "/media/classes/" + uuid + "/thumbnail-big.png"},
        {"duration", record.value("duration", 0)},
        {"enabled", record.value("enabled", true)},
        {"indexOrder", record.value("indexOrder", 0)},
        {"instructor", instructorLocked(record["instructor"])},
        {"jsonUrl", m_baseUrl + "/files/classes/" + uuid + ".json"},
        {"language", textOf(record, "language")},
        {"level", record["level"]},
        {"polyline", polylineLocked(record)},
        {"smallThumbnailUrl", m_baseUrl + "/media/classes/" + uuid + "/thumbnail-small.png"},
    };
    // The list form leaves classType out when the record has none; the full form and the filter
    // take it as NORMAL instead.
    if (record.contains("classType"))
        out["classType"] = record["classType"];
    return out;
}

// All groups that are not empty must match; within a group one hit is enough. A class without a
// language fails any language filter, since its text is then empty.
bool CatalogueStore::matchesLocked(const nlohmann::json& record, const ClassFilter& filter) const
{
    if (!filter.levels.empty() && !filter.levels.contains(record["level"].get<std::int64_t>()))
        return false;
    if (!filter.languages.empty() && !filter.languages.contains(upperCase(textOf(record, "language"))))
        return false;
    if (!filter.instructorUuids.empty() && !filter.instructorUuids.contains(record["instructor"].get<std::string>()))
        return false;
    if (!filter.classTypes.empty() &&
        !filter.classTypes.contains(upperCase(record.value("classType", std::string("NORMAL")))))
        return false;
    if (!filter.durations.empty()) {
        const std::int64_t duration = record.value("duration", std::int64_t(0));
        const bool near = std::ranges::any_of(filter.durations, [&](std::int64_t wanted) {
            // Both ends are inclusive: a wish for 1800000 ms accepts 1500000 to 2100000.
            return duration >= wanted - 300000 && duration <= wanted + 300000;
        });
        if (!near)
            return false;
    }
    return true;
}

// Filters, sorts and then cuts out one page. Pointers are sorted instead of records, so only the
// classes on the page are turned into JSON. They stay valid because the lock is held to the end.
nlohmann::json CatalogueStore::classPage(const ClassFilter& filter, const ClassSort& sort, std::int64_t page,
                                         std::int64_t pageSize) const
{
    std::lock_guard lock(m_mutex);
    std::vector<const nlohmann::json*> matching;
    for (const auto& record : m_classes)
        if (matchesLocked(record, filter))
            matching.push_back(&record);
    // Orders two records by the chosen key. Texts are compared in lower case, and an unrecognised
    // key falls through to indexOrder.
    auto keyLess = [&](const nlohmann::json* a, const nlohmann::json* b) {
        if (sort.key == "title")
            return lowerCase(textOf(*a, "title")) < lowerCase(textOf(*b, "title"));
        if (sort.key == "duration")
            return a->value("duration", 0) < b->value("duration", 0);
        if (sort.key == "level")
            return (*a)["level"].get<int>() < (*b)["level"].get<int>();
        if (sort.key == "instructor.name")
            return lowerCase(instructorLocked((*a)["instructor"])["name"].get<std::string>()) <
                   lowerCase(instructorLocked((*b)["instructor"])["name"].get<std::string>());
        return a->value("indexOrder", 0) < b->value("indexOrder", 0);
    };
    // Ties keep catalogue order whatever the direction.
    std::ranges::stable_sort(matching, [&](const nlohmann::json* a, const nlohmann::json* b) {
        // Descending swaps the arguments instead of negating the result; a negated comparison
        // would call equal records less than each other, which the sort does not allow.
        return sort.ascending ? keyLess(a, b) : keyLess(b, a);
    });
    auto classes = nlohmann::json::array();
    // Pages count from 1: page 2 of size 20 covers indexes 20 to 39. For page 0 the start is
    // negative and the loop does not run, and a page past the end is empty too; total is still
    // reported.
    const auto first = (page - 1) * pageSize;
    for (std::int64_t i = first; i >= 0 && i < std::int64_t(matching.size()) && i < first + pageSize; ++i)
        classes.push_back(shortClassLocked(*matching[std::size_t(i)]));
    return {{"total", matching.size()}, {"page", page}, {"pageSize", pageSize}, {"classes", classes}};
}

// Walks the catalogue in stored order and stops once limit classes are gathered, so a limit of 0
// or less gives an empty list. Unlike in classPage, total is the number returned, not the number
// that match.
nlohmann::json CatalogueStore::suggestedClasses(const ClassFilter& filter, const std::string& userUuid,
                                                std::int64_t limit, bool leaveOutDone) const
{
    std::lock_guard lock(m_mutex);
    std::set<std::string> done;
    for (const auto& activity : m_activities)
        if (activity.userUuid == userUuid)
            done.insert(lowerCase(textOf(activity.document, "classUuid")));
    auto classes = nlohmann::json::array();
    for (const auto& record : m_classes) {
        if (std::int64_t(classes.size()) >= limit)
            break;
        if (!matchesLocked(record, filter) || (leaveOutDone && done.contains(record["uuid"].get<std::string>())))
            continue;
        classes.push_back(shortClassLocked(record));
    }
    return {{"total", classes.size()}, {"classes", classes}};
}

// Starts from the list form, drops "enabled" and adds the details. The numeric extras and
// classType get defaults, whereas description, rate, rateCount and creationDate become null when
// absent, so those keys are present in each answer.
nlohmann::json CatalogueStore::fullClassLocked(const nlohmann::json& record) const
{
    nlohmann::json out = shortClassLocked(record);
    out.erase("enabled");
    out["classType"] = record.value("classType", std::string("NORMAL"));
    out["trainingType"] = record.value("trainingType", -1);
    out["tss"] = record.value("tss", 0.0);
    out["intensityFactor"] = record.value("intensityFactor", 0.0);
    out["videoUrl"] = m_baseUrl + "/media/classes/" + record["uuid"].get<std::string>() + "/video.mp4";
    out["blocks"] = record["blocks"];
    for (const char* key : {"description", "rate", "rateCount", "creationDate"})
        out[key] = record.contains(key) ? record[key] : nlohmann::json();
    return out;
}

std::optional<nlohmann::json> CatalogueStore::fullClass(const std::string& classUuid) const
{
    std::lock_guard lock(m_mutex);
    const nlohmann::json* record = classLocked(classUuid);
    if (!record)
        return std::nullopt;
    return fullClassLocked(*record);
}

std::optional<std::pair<int, int>> CatalogueStore::classArt(const std::string& classUuid) const
{
    std::lock_guard lock(m_mutex);
    const nlohmann::json* record = classLocked(classUuid);
    if (!record)
        return std::nullopt;
    // Stays 0 when no instructor matches, so the class still gets a level and a position.
    int position = 0;
    for (std::size_t i = 0; i < m_instructors.size(); ++i)
        if (m_instructors[i]["uuid"] == (*record)["instructor"])
            position = int(i);
    return std::pair((*record)["level"].get<int>(), position);
}

// Gives the index in fixture order, or nothing for an unknown instructor or one marked noAvatar.
std::optional<int> CatalogueStore::instructorPosition(const std::string& instructorUuid) const
{
    std::lock_guard lock(m_mutex);
    const std::string wanted = lowerCase(instructorUuid);
    for (std::size_t i = 0; i < m_instructors.size(); ++i)
        if (m_instructors[i]["uuid"] == wanted && !m_instructors[i].value("noAvatar", false))
            return int(i);
    return std::nullopt;
}

nlohmann::json CatalogueStore::instructors() const
{
    std::lock_guard lock(m_mutex);
    auto list = nlohmann::json::array();
    for (const auto& instructor : m_instructors)
        list.push_back(instructorLocked(instructor["uuid"]));
    return {{"total", list.size()}, {"instructors", list}};
}

// Builds the history line for one activity. Required fields are copied directly since
// checkActivity has vouched for them; optional ones appear only when present and usable, so a key
// may be missing from the answer.
nlohmann::json CatalogueStore::historyEntryLocked(const Activity& activity) const
{
    const auto& doc = activity.document;
    const std::string uuid = doc["activityUuid"];
    nlohmann::json out = {
        {"activityUuid", uuid},
        {"activityUrl", m_baseUrl + "/files/activities/" + uuid + ".json"},
        {"classDuration", doc["classDuration"]},
        {"classUuid", lowerCase(doc["classUuid"].get<std::string>())},
        {"startTime", doc["startTime"]},
        {"uploadTime", doc["uploadTime"]},
        {"userUuid", activity.userUuid},
    };
    for (const char* key : {"classMode", "className", "classType", "calories", "intensityFactor", "distance",
                            "activityDuration", "endTime"})
        if (doc.contains(key) && !doc[key].is_null())
            out[key] = doc[key];
    // The range is narrower than the 32 bits accepted on upload: an ftpAchieved of 40000 is stored
    // but left out of the history line. Null fails isIntegerIn and is left out as well.
    if (doc.contains("ftpAchieved") && isIntegerIn(doc["ftpAchieved"], -32768, 32767))
        out["ftpAchieved"] = doc["ftpAchieved"];
    if (doc.contains("percentAchieved") && isIntegerIn(doc["percentAchieved"], -128, 127))
        out["percentAchieved"] = doc["percentAchieved"];
    // checkActivity does not look at these three, nor at the two durations below, so their types
    // are tested here.
    for (const char* key : {"intensityPoints", "cadencePoints", "totalPoints"})
        if (doc.contains(key) && doc[key].is_number_integer())
            out[key] = doc[key];
    if (doc.contains("inGameDuration") && isIntegerIn(doc["inGameDuration"], kInt32Min, kInt32Max))
        out["inGameDuration"] = doc["inGameDuration"];
    else if (doc.contains("activityDuration") && isIntegerIn(doc["activityDuration"], 0, kInt32Max))
        out["inGameDuration"] = doc["activityDuration"];
    // The line is drawn from the catalogue's class, so an activity whose class is not in the
    // catalogue has no polyline.
    if (const nlohmann::json* record = classLocked(out["classUuid"]))
        out["polyline"] = polylineLocked(*record);
    return out;
}

// Pages are cut as in classPage. userUuid must be in lower case, as the stored owners are.
nlohmann::json CatalogueStore::historyPage(const std::string& userUuid, std::int64_t page, std::int64_t pageSize) const
{
    std::lock_guard lock(m_mutex);
    std::vector<const Activity*> mine;
    for (const auto& activity : m_activities)
        if (activity.userUuid == userUuid)
            mine.push_back(&activity);
    std::ranges::stable_sort(mine, [](const Activity* a, const Activity* b) {
        // Read as double because the check accepts any number, whole or fractional. Equal start
        // times keep upload order through the stable sort.
        return a->document["startTime"].get<double>() > b->document["startTime"].get<double>();
    });
    auto list = nlohmann::json::array();
    const auto first = (page - 1) * pageSize;
    for (std::int64_t i = first; i >= 0 && i < std::int64_t(mine.size()) && i < first + pageSize; ++i)
        list.push_back(historyEntryLocked(*mine[std::size_t(i)]));
    return {{"total", mine.size()}, {"page", page}, {"pageSize", pageSize}, {"activities", list}};
}

std::size_t CatalogueStore::activityCount(const std::string& userUuid) const
{
    std::lock_guard lock(m_mutex);
    return std::size_t(std::ranges::count_if(m_activities, [&](const Activity& a) { return a.userUuid == userUuid; }));
}

// Failures carry an HTTP status with the message: 400 for a faulty document, 403 for another
// rider's, 409 for an identifier already taken by someone else. userUuid must be in lower case,
// since the document's value is lowered before the comparison.
std::expected<nlohmann::json, std::pair<int, std::string>> CatalogueStore::storeActivity(const std::string& userUuid,
                                                                                         nlohmann::json document)
{
    if (const auto fault = checkActivity(document))
        return std::unexpected(std::pair(400, *fault));
    if (lowerCase(document["userUuid"].get<std::string>()) != userUuid)
        return std::unexpected(std::pair(403, std::string("\"userUuid\" is not the signed-in rider")));
    // A missing or null identifier gets a random one. It is written back in lower case, so each
    // document stored here has a text under activityUuid, which the lookups and deleteActivities
    // rely on.
    std::string uuid = document.contains("activityUuid") && document["activityUuid"].is_string()
                           ? lowerCase(document["activityUuid"].get<std::string>())
                           : randomUuid();
    document["activityUuid"] = uuid;
    // One lock spans both the search and the write; otherwise two uploads with the same identifier
    // could both find nothing and be stored twice.
    std::lock_guard lock(m_mutex);
    const auto existing =
        std::ranges::find_if(m_activities, [&](const Activity& a) { return a.document["activityUuid"] == uuid; });
    if (existing != m_activities.end()) {
        if (existing->userUuid != userUuid)
            return std::unexpected(std::pair(409, std::string("Another rider has an activity with this identifier")));
        // Replaced in place, so the activity keeps its position in the upload order.
        existing->document = std::move(document);
    } else {
        m_activities.push_back({userUuid, std::move(document)});
    }
    return nlohmann::json{{"uploadedFile", m_baseUrl + "/files/activities/" + uuid + ".json"}};
}

// Identifiers that are unknown or belong to another rider are passed over and not counted.
// Repeated ones collapse in the set.
std::size_t CatalogueStore::deleteActivities(const std::string& userUuid, const std::vector<std::string>& uuids)
{
    std::set<std::string> wanted;
    for (const auto& uuid : uuids)
        wanted.insert(lowerCase(uuid));
    std::lock_guard lock(m_mutex);
    return std::erase_if(m_activities, [&](const Activity& a) {
        return a.userUuid == userUuid && wanted.contains(a.document["activityUuid"].get<std::string>());
    });
}

std::optional<nlohmann::json> CatalogueStore::activityDocument(const std::string& activityUuid) const
{
    std::lock_guard lock(m_mutex);
    const std::string wanted = lowerCase(activityUuid);
    for (const auto& activity : m_activities) {
        if (activity.document["activityUuid"] != wanted)
            continue;
        // The class record is added to a copy, so the stored document stays as uploaded and the
        // class data is taken from the catalogue at each call.
        nlohmann::json out = activity.document;
        if (const nlohmann::json* record = classLocked(textOf(out, "classUuid")))
            out["dezedozClass"] = fullClassLocked(*record);
        return out;
    }
    return std::nullopt;
}

// Each upload gets a fresh random name, so its path differs from that of the picture it replaces.
// A content type other than image/jpeg gets the .png ending, while the type itself is stored as
// given.
std::string CatalogueStore::storeAvatar(const std::string& userUuid, const std::string& bytes,
                                        const std::string& contentType)
{
    const std::string name = randomUuid() + (contentType == "image/jpeg" ? ".jpg" : ".png");
    std::lock_guard lock(m_mutex);
    // Creates an empty entry on the rider's first upload. Otherwise it names the old picture,
    // which is erased so that m_avatars holds at most one per rider.
    auto& current = m_avatarOfRider[userUuid];
    if (!current.empty())
        m_avatars.erase(current);
    current = name;
    m_avatars[name] = {bytes, contentType};
    return "/media/avatars/" + name;
}

std::size_t CatalogueStore::avatarCount() const
{
    std::lock_guard lock(m_mutex);
    return m_avatars.size();
}

// Looks up the bare file name, without the /media/avatars/ prefix that storeAvatar returns. The
// bytes are copied out, so the caller can use them after a later upload has erased the picture.
std::optional<std::pair<std::string, std::string>> CatalogueStore::avatar(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_avatars.find(name);
    if (it == m_avatars.end())
        return std::nullopt;
    return it->second;
}

} // namespace LocalService
