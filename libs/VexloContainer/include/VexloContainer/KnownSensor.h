#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class ObjectContext;

/// A device the rider has connected. Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT KnownSensor final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::KnownSensor;
    enum class Key : int {
        uuid,
        name,
        deviceId,
        category,
        connectedLastTime,
        /// The rider whose `sensors` list holds it (no public accessor on the sensor).
        owner,
    };

    static std::shared_ptr<KnownSensor> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    KnownSensor(ConstructionToken token) : ManagedObject(token, entityKind) {}

    /// Every device, identifier text descending.
    static FetchRequest<KnownSensor> fetchRequest();
    /// The devices with that identifier text, descending.
    static FetchRequest<KnownSensor> fetchRequest(const std::string& uuid);
    /// The lists' live variants: identifier text ascending (sortDescriptors()).
    static FetchRequest<KnownSensor> liveFetchRequest();
    static FetchRequest<KnownSensor> liveFetchRequest(const std::string& uuid);
    static FetchRequest<KnownSensor> liveFetchRequest(std::int64_t category);
    /// "uuid == text".
    static Predicate<KnownSensor> predicate(const std::string& uuid);
    /// "category == code": exactly that category.
    static Predicate<KnownSensor> predicate(std::int64_t category);
    /// `uuid` ascending.
    static std::vector<SortDescriptor<KnownSensor>> sortDescriptors();

    /// The device's identifier text.
    [[nodiscard]] std::string uuid() const { return textValue(k(Key::uuid)); }
    void setUuid(std::string value) { setText(k(Key::uuid), std::move(value)); }
    [[nodiscard]] std::string name() const { return textValue(k(Key::name)); }
    void setName(std::string value) { setText(k(Key::name), std::move(value)); }
    [[nodiscard]] std::int64_t deviceId() const { return integerValue(k(Key::deviceId)); }
    void setDeviceId(std::int64_t value) { setInteger(k(Key::deviceId), value); }
    /// The device connection framework's category raw value.
    [[nodiscard]] std::int64_t category() const { return integerValue(k(Key::category)); }
    void setCategory(std::int64_t value) { setInteger(k(Key::category), value); }
    [[nodiscard]] bool connectedLastTime() const { return boolValue(k(Key::connectedLastTime)); }
    void setConnectedLastTime(bool value) { setBool(k(Key::connectedLastTime), value); }

private:
    friend class User;
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
    void setOwner(const std::shared_ptr<ManagedObject>& owner) { setLinkedObject(k(Key::owner), owner); }
};

} // namespace VexloContainer
