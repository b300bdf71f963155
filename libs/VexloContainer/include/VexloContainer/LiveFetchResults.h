#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CurrentValueSubject.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class ObjectContext;

namespace detail {

/// What a context needs of a live result list: the entities it watches and a way to re-run.
class VEXLOCONTAINER_EXPORT LiveQuery {
public:
    virtual ~LiveQuery() = default;
    [[nodiscard]] virtual EntitySet watchedEntities() const = 0;
    /// Runs the query again on its context's queue and publishes the new list.
    virtual void rerun(ObjectContext& context) = 0;
};

VEXLOCONTAINER_EXPORT EntitySet watchedEntities(const FetchSpec& spec);
VEXLOCONTAINER_EXPORT std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error>
runLiveFetch(ObjectContext& context, const FetchSpec& spec);

} // namespace detail

/// A fetch that stays current: it runs once when made and again, on its context's queue, after
/// every save or batch deletion (from any context) that touches its entity. The list shows what
/// the context sees (its own unsaved changes included at the time of each run).
/// Made by ObjectContext::liveFetch; the context holds it weakly, the owner strongly.
/// Thread contract: read results() on the context's queue; publisher() delivers there.
template <class Entity>
class VEXLOCONTAINER_EXPORT LiveFetchResults final : public detail::LiveQuery {
public:
    using List = std::vector<std::shared_ptr<Entity>>;

    explicit LiveFetchResults(FetchRequest<Entity> request) : m_request(std::move(request)), m_subject(List{}) {}

    /// The latest list.
    [[nodiscard]] List results() const { return m_subject.value(); }
    /// The latest list first, then each new one.
    [[nodiscard]] Reactive::AnyPublisher<List, Reactive::Never> publisher() const { return m_subject; }
    /// The failure of the latest run, if it failed (the list then keeps its previous value).
    [[nodiscard]] const std::optional<Error>& lastError() const noexcept { return m_lastError; }
    [[nodiscard]] const FetchRequest<Entity>& request() const noexcept { return m_request; }

    [[nodiscard]] EntitySet watchedEntities() const override { return detail::watchedEntities(m_request.spec()); }
    void rerun(ObjectContext& context) override
    {
        auto objects = detail::runLiveFetch(context, m_request.spec());
        if (!objects) {
            m_lastError = objects.error();
            return;
        }
        m_lastError.reset();
        List list;
        list.reserve(objects->size());
        for (auto& object : *objects) {
            list.push_back(std::static_pointer_cast<Entity>(std::move(object)));
        }
        m_subject.send(list);
    }

private:
    FetchRequest<Entity> m_request;
    Reactive::CurrentValueSubject<List> m_subject;
    std::optional<Error> m_lastError;
};

} // namespace VexloContainer
