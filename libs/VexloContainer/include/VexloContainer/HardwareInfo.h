#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class Activity;
class ObjectContext;

/// The machine a workout was recorded on. One record serves every activity recorded with the
/// same three texts: linking it to a new activity never takes it from an earlier one.
/// Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT HardwareInfo final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::HardwareInfo;
    enum class Key : int { version, os, model };

    static std::shared_ptr<HardwareInfo> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    HardwareInfo(ConstructionToken token) : ManagedObject(token, entityKind) {}

    /// Records whose three texts equal these exactly (case-sensitive), sorted by version.
    static FetchRequest<HardwareInfo> fetchRequest(const std::string& version, const std::string& os,
                                                   const std::string& model);
    /// The first such record, or a new empty one inserted into `context` (on its queue).
    static std::shared_ptr<HardwareInfo> takeToUpdate(const std::string& version, const std::string& os,
                                                      const std::string& model,
                                                      const std::shared_ptr<ObjectContext>& context);

    [[nodiscard]] std::string version() const { return textValue(k(Key::version)); }
    void setVersion(std::string value) { setText(k(Key::version), std::move(value)); }
    [[nodiscard]] std::string os() const { return textValue(k(Key::os)); }
    void setOs(std::string value) { setText(k(Key::os), std::move(value)); }
    [[nodiscard]] std::string model() const { return textValue(k(Key::model)); }
    void setModel(std::string value) { setText(k(Key::model), std::move(value)); }

    /// The activities recorded on it, newest first, as this context sees them.
    [[nodiscard]] std::vector<std::shared_ptr<Activity>> activities() const;
    /// The most recent of them, or null.
    [[nodiscard]] std::shared_ptr<Activity> activity() const;

private:
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
