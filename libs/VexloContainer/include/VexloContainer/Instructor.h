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

class ObjectContext;

/// One instructor of the catalogue; classes refer to it by identifier.
/// Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT Instructor final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::Instructor;
    enum class Key : int { uuid, name, avatarUrl, thumbnail, mediaItems };

    static std::shared_ptr<Instructor> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    Instructor(ConstructionToken token) : ManagedObject(token, entityKind) {}

    /// Every instructor by name.
    static FetchRequest<Instructor> fetchRequest();
    /// The instructor with that identifier (limit 1).
    static FetchRequest<Instructor> fetchRequest(const Uuid& uuid);
    /// The stored instructor with that identifier, or a new empty one inserted into `context`.
    static std::shared_ptr<Instructor> takeToUpdate(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context);

    [[nodiscard]] Uuid uuid() const { return uuidValue(k(Key::uuid)); }
    void setUuid(const Uuid& value) { ManagedObject::setUuid(k(Key::uuid), value); }
    /// Display name; the empty text when never set.
    [[nodiscard]] std::string name() const { return textValue(k(Key::name)); }
    void setName(std::string value) { setText(k(Key::name), std::move(value)); }
    [[nodiscard]] std::optional<std::string> avatarUrl() const { return optionalTextValue(k(Key::avatarUrl)); }
    void setAvatarUrl(std::optional<std::string> value) { setText(k(Key::avatarUrl), std::move(value)); }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> thumbnail() const { return dataValue(k(Key::thumbnail)); }
    void setThumbnail(std::optional<std::vector<std::uint8_t>> value) { setData(k(Key::thumbnail), std::move(value)); }
    /// Identifiers of the instructor's classes.
    [[nodiscard]] std::vector<Uuid> mediaItems() const { return uuidListValue(k(Key::mediaItems)); }
    void setMediaItems(const std::vector<Uuid>& value) { setUuidList(k(Key::mediaItems), value); }

    /// Same as uuid(): the instructor's identity in lists.
    [[nodiscard]] Uuid id() const { return uuid(); }

private:
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
