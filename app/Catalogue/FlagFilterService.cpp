/*
 * Turns a row of on-off flags into one filter query through two chained subscriptions: flag to
 * `params`, then `params` to `query`. Because each step assigns a published value, the next step
 * runs inside that assignment.
 */
#include "Catalogue/FlagFilterService.h"

#include "Catalogue/FilterTypes.h"

namespace VexloCatalogue {

using VexloDomain::QueryItems;

std::string joinedParams(const std::vector<std::string>& params)
{
    std::string joined;
    for (const auto& param : params) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += param;
    }
    return joined;
}

FlagFilterService::FlagFilterService(VexloDomain::TypeOfFilters type, std::vector<std::string> optionParams,
                                     PredicateMaker makePredicate)
    : query(objectWillChange, QueryItems(type, Foundation::UrlQueryItem{}, std::nullopt, false)), m_type(type),
      m_optionParams(std::move(optionParams)), m_makePredicate(std::move(makePredicate))
{
    for (std::size_t option = 0; option < m_optionParams.size(); ++option) {
        m_flags.push_back(std::make_unique<Reactive::Published<bool>>(objectWillChange, false));
    }
    for (std::size_t option = 0; option < m_flags.size(); ++option) {
        m_subscribers.insert(m_flags[option]->publisher().sink([this, option](const bool& chosen) {
            auto next = params.get();
            if (chosen) {
                next.insert(m_optionParams[option]);
            } else {
                next.erase(m_optionParams[option]);
            }
            params = next;
        }));
    }
    // Subscribed after the flags, so their initial values settle `params` before the first
    // rebuild. That rebuild replaces the nameless query made in the initialiser list.
    m_subscribers.insert(params.publisher().sink([this](const Params& chosen) { query = makeQuery(chosen); }));
}

FlagFilterService::~FlagFilterService() = default;

void FlagFilterService::reset()
{
    for (auto& option : m_flags) {
        *option = false;
    }
}

void FlagFilterService::cancel()
{
    // The pipelines go first; otherwise emptying `params` would rebuild `query` as disabled.
    m_subscribers.removeAll();
    params = Params{};
}

QueryItems FlagFilterService::makeQuery(const Params& chosen) const
{
    // The set iterates in sorted order, so the text does not depend on the order of choosing: "b"
    // and then "a" still gives "a, b".
    const std::vector<std::string> list(chosen.begin(), chosen.end());
    return QueryItems(m_type, Foundation::UrlQueryItem{queryName(m_type), joinedParams(list)},
                      chosen.empty() ? std::nullopt : m_makePredicate(chosen), !chosen.empty());
}

} // namespace VexloCatalogue
