/*
 * Declares the stored rider record as a typed face over ManagedObject's generic attribute storage.
 * Each attribute accessor turns a `Key` into an index and hands it to a base getter or setter, so
 * the class holds no data members of its own. The same keys build the predicates with which a
 * FetchRequest selects riders. Changes made through the setters stay pending in the object's
 * ObjectContext until its save() writes them, and rollback() drops them. The object is therefore
 * used on its context's queue.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class KnownSensor;
class LoginData;
class ObjectContext;

/// A rider who signed in on this machine, with the profile values the workout needs; `logged`
/// marks the rider signed in now. Deleting a rider deletes the rider's sign-in record and keeps
/// the known sensors (unlinked). Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT User final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::User;
    // Enumerators are numbered from 0 by position (`metricWeight` 0, `uuid` 9, `risksAccepted`
    // 18), and both the accessors and the predicates use that number as the attribute's index.
    // Inserting or reordering one shifts all that follow, so the order must stay in step with the
    // entity's attribute table. Sensors and the sign-in record have no key here, so a Predicate on
    // User cannot name them.
    enum class Key : int {
        metricWeight,
        ftp,
        virtualFtp,
        weight,
        ftpType,
        ftpDate,
        birthDate,
        firstName,
        gender,
        uuid,
        level,
        surname,
        username,
        roles,
        avatarURL,
        logged,
        hoursTraining,
        fcMax,
        risksAccepted,
    };

    // ObjectContext::insertNewObject() calls this with its own context. An object made without one
    // is not written by a save until ObjectContext::insert() takes it.
    static std::shared_ptr<User> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    User(ConstructionToken token) : ManagedObject(token, entityKind) {}

    /// The signed-in rider ("logged == YES", limit 1).
    static FetchRequest<User> fetchRequestLogged();
    /// The rider with that sign-in name, matched exactly (limit 1).
    static FetchRequest<User> fetchRequest(const std::string& forusername);
    /// The rider with that identifier (limit 1).
    static FetchRequest<User> fetchRequest(const Uuid& uuid);
    /// Every stored rider.
    static FetchRequest<User> fetchRequest();

    [[nodiscard]] std::int64_t metricWeight() const { return integerValue(k(Key::metricWeight)); }
    void setMetricWeight(std::int64_t value) { setInteger(k(Key::metricWeight), value); }
    [[nodiscard]] float ftp() const { return floatValue(k(Key::ftp)); }
    // Goes through the same base setter as Sample's double speed; widening a float to double loses
    // nothing.
    void setFtp(float value) { setReal(k(Key::ftp), value); }
    [[nodiscard]] float virtualFtp() const { return floatValue(k(Key::virtualFtp)); }
    void setVirtualFtp(float value) { setReal(k(Key::virtualFtp), value); }
    /// Grams.
    [[nodiscard]] std::int64_t weight() const { return integerValue(k(Key::weight)); }
    // Whole grams: 72.5 kg is passed as 72500.
    void setWeight(std::int64_t value) { setInteger(k(Key::weight), value); }
    [[nodiscard]] std::string ftpType() const { return textValue(k(Key::ftpType)); }
    void setFtpType(std::string value) { setText(k(Key::ftpType), std::move(value)); }
    /// Milliseconds since 1970; 0 when unknown.
    [[nodiscard]] std::int64_t ftpDate() const { return integerValue(k(Key::ftpDate)); }
    // Needs the 64-bit type: the start of the year 2000 in UTC is 946684800000.
    void setFtpDate(std::int64_t value) { setInteger(k(Key::ftpDate), value); }
    [[nodiscard]] std::int64_t birthDate() const { return integerValue(k(Key::birthDate)); }
    void setBirthDate(std::int64_t value) { setInteger(k(Key::birthDate), value); }
    [[nodiscard]] std::optional<std::string> firstName() const { return optionalTextValue(k(Key::firstName)); }
    void setFirstName(std::optional<std::string> value) { setText(k(Key::firstName), std::move(value)); }
    [[nodiscard]] std::int64_t gender() const { return integerValue(k(Key::gender)); }
    void setGender(std::int64_t value) { setInteger(k(Key::gender), value); }
    [[nodiscard]] Uuid uuid() const { return uuidValue(k(Key::uuid)); }
    // The base is named explicitly because this one-argument setter hides ManagedObject's
    // two-argument one; unqualified, the call would not compile.
    void setUuid(const Uuid& value) { ManagedObject::setUuid(k(Key::uuid), value); }
    [[nodiscard]] std::optional<std::string> level() const { return optionalTextValue(k(Key::level)); }
    void setLevel(std::optional<std::string> value) { setText(k(Key::level), std::move(value)); }
    [[nodiscard]] std::optional<std::string> surname() const { return optionalTextValue(k(Key::surname)); }
    void setSurname(std::optional<std::string> value) { setText(k(Key::surname), std::move(value)); }
    [[nodiscard]] std::optional<std::string> username() const { return optionalTextValue(k(Key::username)); }
    void setUsername(std::optional<std::string> value) { setText(k(Key::username), std::move(value)); }
    [[nodiscard]] std::vector<std::string> roles() const { return textListValue(k(Key::roles)); }
    // Replaces the whole list. roles() returns a copy, so adding a role means reading the list,
    // changing it and setting it again.
    void setRoles(const std::vector<std::string>& value) { setTextList(k(Key::roles), value); }
    [[nodiscard]] std::optional<std::string> avatarURL() const { return optionalTextValue(k(Key::avatarURL)); }
    void setAvatarURL(std::optional<std::string> value) { setText(k(Key::avatarURL), std::move(value)); }
    [[nodiscard]] bool logged() const { return boolValue(k(Key::logged)); }
    // Changes this rider alone. When riders switch, the caller must also clear the former one's
    // mark, since fetchRequestLogged() stops at one result and would not reveal a second.
    void setLogged(bool value) { setBool(k(Key::logged), value); }
    /// Weekly training hours; -1 (all bits set) while unknown.
    [[nodiscard]] std::int64_t hoursTraining() const { return integerValue(k(Key::hoursTraining)); }
    // Pass -1 for unknown; readers must test for it before calculating, or four weeks would come
    // to -4 hours.
    void setHoursTraining(std::int64_t value) { setInteger(k(Key::hoursTraining), value); }
    [[nodiscard]] std::int64_t fcMax() const { return integerValue(k(Key::fcMax)); }
    void setFcMax(std::int64_t value) { setInteger(k(Key::fcMax), value); }
    [[nodiscard]] bool risksAccepted() const { return boolValue(k(Key::risksAccepted)); }
    void setRisksAccepted(bool value) { setBool(k(Key::risksAccepted), value); }

    /// The rider's known sensors.
    [[nodiscard]] std::vector<std::shared_ptr<KnownSensor>> sensors() const;
    // The way to link a sensor: sensors() returns a vector by value, so pushing into that result
    // links nothing.
    void addToSensors(const std::shared_ptr<KnownSensor>& sensor);
    /// The rider's sign-in record, or null.
    [[nodiscard]] std::shared_ptr<LoginData> user_loginData() const;

private:
    // A scoped enumeration does not convert to int by itself, hence the cast.
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
