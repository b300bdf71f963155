#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Domain/QueryItems.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Instructor;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDomain {
class InstructorService;
}

namespace VexloCatalogue {

/// The instructor filter: the stored instructors (for the chips), the chosen instructors'
/// identifiers, and "instructorUuids" / a match on the class's `instructor` built from them.
/// Thread contract: main thread; held by shared_ptr (the instructor load holds it weakly).
class FilterInstructorService : public std::enable_shared_from_this<FilterInstructorService> {
public:
    using Instructors = std::vector<std::shared_ptr<VexloContainer::Instructor>>;

    /// Builds the service and starts loading the stored instructors of `context`.
    static std::shared_ptr<FilterInstructorService>
    make(std::shared_ptr<VexloDomain::InstructorService> instructorService,
         std::shared_ptr<VexloContainer::ObjectContext> context);
    FilterInstructorService(std::shared_ptr<VexloDomain::InstructorService> instructorService,
                            std::shared_ptr<VexloContainer::ObjectContext> context);
    ~FilterInstructorService();
    FilterInstructorService(const FilterInstructorService&) = delete;
    FilterInstructorService& operator=(const FilterInstructorService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::set<VexloContainer::Uuid>> params{objectWillChange, {}};
    Reactive::Published<Instructors> instructors{objectWillChange, {}};
    Reactive::Published<VexloDomain::QueryItems> query;

    /// Loads every stored instructor again; the list lands on the main queue.
    void loadInstructors();
    [[nodiscard]] bool isSelected(const VexloContainer::Uuid& uuid) const { return params.get().contains(uuid); }
    /// A chip's click: chooses or drops one instructor.
    void setSelected(const VexloContainer::Uuid& uuid, bool selected);
    void reset();
    /// The chosen identifiers in canonical upper-case text, for analytics (the query sends them
    /// in lower case).
    [[nodiscard]] std::vector<std::string> selectedInstructors() const;
    [[nodiscard]] const std::shared_ptr<VexloDomain::InstructorService>& instructorService() const noexcept
    {
        return m_instructorService;
    }

    static VexloDomain::QueryItems makeQuery(const std::set<VexloContainer::Uuid>& uuids);

    friend bool operator==(const FilterInstructorService& lhs, const FilterInstructorService& rhs)
    {
        return lhs.params.get() == rhs.params.get();
    }

private:
    std::shared_ptr<VexloDomain::InstructorService> m_instructorService;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloCatalogue
