/*
 * Holds the schema of the store as one table, with the attributes, links and delete rules of each
 * entity, plus the helpers that interpret it. Other code looks an entity up by its kind and
 * derives names, default values and type checks from the entry. The links form a graph from which
 * both the insertion order and the set of entities affected by a delete follow. The graph must
 * stay free of cycles, and the insertion order is written by hand, so a new link has to be checked
 * against it.
 */
#include "EntityDescription.h"

#include <stdexcept>

namespace VexloContainer {

std::string_view entityName(EntityKind kind) noexcept
{
    return detail::describe(kind).name;
}

namespace detail {

namespace {

using K = AttributeKind;

AttributeDescription req(std::string_view name, AttributeKind kind)
{
    return {name, kind, false};
}
AttributeDescription opt(std::string_view name, AttributeKind kind)
{
    return {name, kind, true};
}
// The link sits on the record that points, and the rule says what happens to that record when its
// target is deleted: cascade deletes it too, nullify clears the link. A nullify link must
// therefore be optional.
AttributeDescription link(std::string_view name, EntityKind target, DeleteRule rule, bool optional = true)
{
    return {name, K::link, optional, target, rule};
}

// The entries must stand in the numeric order of EntityKind, because describe() uses the kind as
// the index. Moving one would silently give another entity's attributes.
std::array<EntityDescription, entityKindCount> makeDescriptions()
{
    // Key order here equals each entity class's Key enumeration.
    return {{
        {EntityKind::Activity,
         "Activity",
         {req("userUUID", K::uuid), req("userUpf", K::real), opt("uploadTime1970", K::date),
          req("startTime1970", K::date), opt("endTime1970", K::date), opt("softwareInfo", K::text),
          req("sampleTimeMiliseconds", K::integer), req("rating", K::real), req("rate", K::integer),
          opt("pulseDevice", K::text), opt("powerDevice", K::text), req("intensityPoints", K::integer),
          req("cadencePoints", K::integer), req("totalPoints", K::integer), req("nameClass", K::text),
          req("intensityFactor", K::real), req("classUUID", K::uuid), req("classMode", K::text),
          req("classType", K::text), req("classDurationMiliseconds", K::integer), req("calories", K::real),
          opt("cadenceDevice", K::text), opt("activityUuid", K::uuid),
          // Shared by the activities recorded on one machine: removing it only unlinks them.
          link("hardwareInfo", EntityKind::HardwareInfo, DeleteRule::nullify), opt("activityUrl", K::text),
          opt("monthYear", K::text), req("userHRMax", K::integer), req("ftpAchieved", K::integer),
          req("percentAchieved", K::integer),
          // Clearing the catalogue keeps the rider's activities.
          link("mediaItem", EntityKind::MediaItem, DeleteRule::nullify), opt("polyline", K::text),
          req("distance", K::real), req("activityDuration", K::integer)}},
        {EntityKind::Sample,
         "Sample",
         {req("heartRate", K::integer), req("cadence", K::integer), req("timeMiliseconds", K::integer),
          req("power", K::integer), req("speed", K::real),
          link("activity", EntityKind::Activity, DeleteRule::cascade, false)}},
        {EntityKind::HardwareInfo,
         "HardwareInfo",
         {req("version", K::text), req("os", K::text), req("model", K::text)}},
        {EntityKind::MediaItem,
         "MediaItem",
         {opt("videoUrl", K::text),
          opt("videoLocalData", K::data),
          req("uuid", K::uuid),
          req("urlThumbnailSmall", K::text),
          opt("urlThumbnailBig", K::text),
          req("tss", K::real),
          req("trainingType", K::integer),
          req("title", K::text),
          req("rateCount", K::integer),
          req("rate", K::real),
          req("polyLineGrpah", K::text),
          req("level", K::integer),
          req("lastDateDone", K::integer),
          req("language", K::text),
          req("jsonUrl", K::text),
          req("intensityFactor", K::real),
          req("indexOrder", K::integer),
          req("duration", K::integer),
          opt("descriptionClass", K::text),
          opt("dateClass", K::text),
          req("date", K::integer),
          req("classType", K::integer),
          req("instructor", K::uuid),
          req("insertionDate", K::date),
          opt("thumbnailSmall", K::data),
          opt("thumbnailBig", K::data),
          opt("polyLineGrpahData", K::data),
          req("isSameLanguageOfCurrentDevice", K::boolean)}},
        {EntityKind::InfoBlock,
         "InfoBlock",
         {req("zoneValue", K::integer), req("startSeconds", K::real), req("endSeconds", K::real),
          req("typeOfBlock", K::integer), req("pulseMin", K::real), req("pulseMax", K::real), req("powerMin", K::real),
          req("powerMax", K::real), req("cadenceMin", K::real), req("cadenceMax", K::real),
          link("mediaItem", EntityKind::MediaItem, DeleteRule::cascade), req("mediaItemPosition", K::integer)}},
        {EntityKind::Instructor,
         "Instructor",
         {req("uuid", K::uuid), req("name", K::text), opt("avatarUrl", K::text), opt("thumbnail", K::data),
          req("mediaItems", K::uuidList)}},
        {EntityKind::User,
         "User",
         {req("metricWeight", K::integer), req("ftp", K::real), req("virtualFtp", K::real), req("weight", K::integer),
          req("ftpType", K::text), req("ftpDate", K::integer), req("birthDate", K::integer), opt("firstName", K::text),
          req("gender", K::integer), req("uuid", K::uuid), opt("level", K::text), opt("surname", K::text),
          opt("username", K::text), req("roles", K::textList), opt("avatarURL", K::text), req("logged", K::boolean),
          req("hoursTraining", K::integer), req("fcMax", K::integer), req("risksAccepted", K::boolean)}},
        {EntityKind::KnownSensor,
         "KnownSensor",
         {req("uuid", K::text), req("name", K::text), req("deviceId", K::integer), req("category", K::integer),
          req("connectedLastTime", K::boolean),
          // Devices stay known to the machine when their rider goes.
          link("owner", EntityKind::User, DeleteRule::nullify)}},
        {EntityKind::LoginData,
         "LoginData",
         {opt("accessToken", K::text), req("expiresIn", K::integer), req("refreshExpiresIn", K::integer),
          opt("refreshToken", K::text), opt("idToken", K::text),
          // Token values never outlive their rider.
          link("loginData_user", EntityKind::User, DeleteRule::cascade)}},
    }};
}

} // namespace

// The table is built on the first call, and the language makes that initialisation safe when
// several threads arrive together. The returned reference stays valid for the life of the process.
const EntityDescription& describe(EntityKind kind)
{
    // Never destroyed: the shared pool's threads, which may still be saving while the program's
    // statics go at exit, are joined only after this table would have been.
    static const auto* const descriptions = new const auto(makeDescriptions());
    // A kind outside the table makes at() throw instead of reading past its end.
    return descriptions->at(static_cast<std::size_t>(kind));
}

// The name is copied without escaping, so it must not contain a double quote itself. Entity and
// attribute names from the table meet this, as they use only letters, digits and underscores. The
// 2 reserved characters are the surrounding quotes.
std::string quotedIdentifier(std::string_view name)
{
    std::string result;
    result.reserve(name.size() + 2);
    result.push_back('"');
    result.append(name);
    result.push_back('"');
    return result;
}

// A record must be inserted after the ones it links to, or its foreign key would point to a
// missing row. Hence MediaItem and HardwareInfo come before Activity, Activity before Sample,
// MediaItem before InfoBlock, and User before KnownSensor and LoginData. Instructor has no links
// and could stand anywhere.
const std::array<EntityKind, entityKindCount>& insertionOrder()
{
    static constexpr std::array<EntityKind, entityKindCount> order{
        EntityKind::MediaItem, EntityKind::HardwareInfo, EntityKind::Activity,
        EntityKind::Sample,    EntityKind::InfoBlock,    EntityKind::Instructor,
        EntityKind::User,      EntityKind::KnownSensor,  EntityKind::LoginData,
    };
    return order;
}

// Gives the value an attribute has before anything sets it. Optional attributes start empty; the
// others get a zero or empty value of their storage type, so that a required column is not null.
FieldValue defaultValue(const AttributeDescription& attribute)
{
    if (attribute.optional) {
        return {};
    }
    switch (attribute.kind) {
    case K::integer:
    case K::date:
    case K::boolean:
        return std::int64_t{0};
    case K::real:
        return 0.0;
    case K::text:
        return std::string{};
    case K::uuid:
        // Sixteen bytes rather than an empty vector, because acceptsValue() refuses a UUID of any
        // other length.
        return std::vector<std::uint8_t>(16, 0);
    case K::data:
    case K::textList:
    case K::uuidList:
        return std::vector<std::uint8_t>{};
    case K::link:
        // No row id could serve as a default target, so even a required link, such as a sample's
        // activity, starts empty and has to be set.
        return {};
    }
    return {};
}

// Checks the stored type only, not whether a value is required.
bool acceptsValue(const AttributeDescription& attribute, const FieldValue& value)
{
    // Null passes for required attributes too, so a missing value is not detected here.
    if (std::holds_alternative<std::monostate>(value)) {
        return true;
    }
    switch (attribute.kind) {
    case K::integer:
    case K::real:
        // Both number types are accepted for either kind, so an integer 5 may be given for a real
        // attribute. Dates, booleans and links are stricter and refuse 5.0.
        return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
    case K::date:
    case K::boolean:
    case K::link:
        return std::holds_alternative<std::int64_t>(value);
    case K::text:
        return std::holds_alternative<std::string>(value);
    case K::uuid:
        return std::holds_alternative<std::vector<std::uint8_t>>(value) &&
               std::get<std::vector<std::uint8_t>>(value).size() == 16;
    // Lists share the byte vector representation of plain data, so their content is not examined
    // here.
    case K::data:
    case K::textList:
    case K::uuidList:
        return std::holds_alternative<std::vector<std::uint8_t>>(value);
    }
    return false;
}

// Finds the entities whose tables a delete of this kind may touch, the kind itself included. Both
// rules count, since nullify changes records as well. For MediaItem the result is MediaItem,
// Activity, InfoBlock and Sample. Sample is included through Activity although that link is only
// cleared, so the set can be wider than what a delete really changes.
EntitySet deleteRuleClosure(EntityKind kind)
{
    EntitySet result;
    result.insert(kind);
    bool grew = true;
    // Repeats until a pass adds nothing, because a candidate may be visited before the entity it
    // links to has joined the set. Entities are only added, so the loop ends even if the links
    // formed a cycle.
    while (grew) {
        grew = false;
        for (EntityKind candidate : allEntityKinds) {
            if (result.contains(candidate)) {
                continue;
            }
            for (const auto& attribute : describe(candidate).attributes) {
                if (attribute.kind == K::link && result.contains(attribute.target)) {
                    result.insert(candidate);
                    grew = true;
                    // One link into the set is enough to include the candidate.
                    break;
                }
            }
        }
    }
    return result;
}

} // namespace detail
} // namespace VexloContainer
