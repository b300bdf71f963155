/*
 * Answers questions about an Error, which holds one of several error kinds in a variant: whether
 * the network was unreachable, which HTTP status it carries, how to describe it and whether two
 * errors are equal. Each function looks up the kind held and leaves fetcher errors to answer for
 * themselves.
 */
#include "VexloDezedozApi/Error.h"

namespace VexloDezedozApi {

namespace {

// Joins several lambdas into one visitor, so std::visit fails to compile if a kind of error has no
// handler.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

// Only a wrapped fetcher error can mean an unreachable network; the other kinds give false.
bool Error::isNoReachability() const noexcept
{
    const auto* inner = as<VexloHttpFetcher::Error>();
    return inner != nullptr && inner->isNoReachability();
}

// Returns 0 when the kind held has no status. An ErrorValue gives its code whatever its domain, so
// a deletion refused with 403 yields 403.
int Error::httpStatusCode() const noexcept
{
    if (const auto* inner = as<VexloHttpFetcher::Error>()) {
        return inner->httpStatusCode();
    }
    if (const auto* status = as<VexloHttpFetcher::ErrorValue>()) {
        return status->code;
    }
    return 0;
}

std::string Error::localizedDescription() const
{
    return std::visit(Overloaded{
                          [](const VexloHttpFetcher::Error& e) { return e.localizedDescription(); },
                          [](ErrorApiDezedoz) {
                              return std::string(
                                  "The address does not form a document URL (errorUrlActivityBadFormat).");
                          },
                          [](ActivityRepositoryError e) {
                              return std::string(e == ActivityRepositoryError::badURL
                                                     ? "The activity address has no URL components (badURL)."
                                                     : "The access token is not valid (accessTokenNotValid).");
                          },
                          [](const VexloHttpFetcher::ErrorValue& e) { return e.localizedDescription(); },
                      },
                      m_value);
}

bool operator==(const Error& lhs, const Error& rhs)
{
    // Different kinds are never equal, and this check also guarantees that std::get below finds
    // the same type.
    if (lhs.m_value.index() != rhs.m_value.index()) {
        return false;
    }
    if (const auto* left = lhs.as<VexloHttpFetcher::ErrorValue>()) {
        const auto* right = rhs.as<VexloHttpFetcher::ErrorValue>();
        return left->domain == right->domain && left->code == right->code && left->userInfo == right->userInfo;
    }
    return std::visit(
        [&rhs](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            // Keeps the generic == from being compiled for ErrorValue, which is compared by
            // domain, code and userInfo instead.
            if constexpr (std::is_same_v<T, VexloHttpFetcher::ErrorValue>) {
                return false; // handled above
            } else {
                return left == std::get<T>(rhs.m_value);
            }
        },
        lhs.m_value);
}

} // namespace VexloDezedozApi
