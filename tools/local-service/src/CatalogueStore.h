#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalService {

/// What the class list is narrowed to; an empty set does not narrow.
struct ClassFilter {
    std::set<std::int64_t> levels;
    std::set<std::string> languages;       ///< upper case
    std::vector<std::int64_t> durations;   ///< milliseconds; a class within five minutes of one matches
    std::set<std::string> instructorUuids; ///< lower case
    std::set<std::string> classTypes;      ///< upper case
};

struct ClassSort {
    std::string key = "indexOrder"; ///< title, duration, indexOrder, level or instructor.name
    bool ascending = true;
};

/// The training service's data: the class catalogue and instructors from the fixtures, the
/// riders' activities (fixture history plus uploads) and uploaded avatars. URLs in answers are
/// made from the base URL. Thread-safe: every operation takes the store's lock.
class CatalogueStore {
public:
    std::expected<void, std::string> load(const std::filesystem::path& fixturesDir);
    void setBaseUrl(std::string baseUrl);
    /// Adds copies of the loaded classes (new identifiers, numbered titles, later catalogue
    /// positions) until the catalogue holds `count` classes; fewer leaves it as loaded.
    void growTo(std::size_t count);

    /// A page envelope {"total", "page", "pageSize", "classes"}; total counts the filtered classes.
    nlohmann::json classPage(const ClassFilter& filter, const ClassSort& sort, std::int64_t page,
                             std::int64_t pageSize) const;
    /// {"total", "classes"}: classes in catalogue order, leaving out those the rider did when asked.
    nlohmann::json suggestedClasses(const ClassFilter& filter, const std::string& userUuid, std::int64_t limit,
                                    bool leaveOutDone) const;
    std::optional<nlohmann::json> fullClass(const std::string& classUuid) const;
    /// Level and instructor position of a class, for its generated thumbnail.
    std::optional<std::pair<int, int>> classArt(const std::string& classUuid) const;
    std::optional<int> instructorPosition(const std::string& instructorUuid) const;
    /// {"total", "instructors"}
    nlohmann::json instructors() const;

    /// {"total", "page", "pageSize", "activities"}: newest first.
    nlohmann::json historyPage(const std::string& userUuid, std::int64_t page, std::int64_t pageSize) const;
    std::size_t activityCount(const std::string& userUuid) const;
    /// Checks and keeps an uploaded activity document; {"uploadedFile": URL}. An upload with the
    /// identifier of an activity the rider already has replaces it.
    std::expected<nlohmann::json, std::pair<int, std::string>> storeActivity(const std::string& userUuid,
                                                                             nlohmann::json document);
    /// Removes the rider's activities whose identifiers are listed (any letter case); the count removed.
    std::size_t deleteActivities(const std::string& userUuid, const std::vector<std::string>& uuids);
    /// The activity document with its class record, by activity identifier.
    std::optional<nlohmann::json> activityDocument(const std::string& activityUuid) const;

    /// Keeps a rider's avatar picture in place of the rider's previous one; its public path.
    std::string storeAvatar(const std::string& userUuid, const std::string& bytes, const std::string& contentType);
    std::optional<std::pair<std::string, std::string>> avatar(const std::string& name) const;
    std::size_t avatarCount() const;

private:
    struct Activity {
        std::string userUuid;
        nlohmann::json document;
    };
    nlohmann::json shortClassLocked(const nlohmann::json& record) const;
    nlohmann::json fullClassLocked(const nlohmann::json& record) const;
    nlohmann::json instructorLocked(const std::string& uuid) const;
    nlohmann::json historyEntryLocked(const Activity& activity) const;
    std::string polylineLocked(const nlohmann::json& record) const;
    bool matchesLocked(const nlohmann::json& record, const ClassFilter& filter) const;
    const nlohmann::json* classLocked(const std::string& uuid) const;

    mutable std::mutex m_mutex;
    std::string m_baseUrl;
    std::vector<nlohmann::json> m_classes;
    std::vector<nlohmann::json> m_instructors;
    std::vector<Activity> m_activities;                                   ///< in upload order
    std::map<std::string, std::pair<std::string, std::string>> m_avatars; ///< name -> bytes, content type
    std::map<std::string, std::string> m_avatarOfRider;                   ///< rider -> name of the rider's avatar
};

} // namespace LocalService
