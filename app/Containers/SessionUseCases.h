#pragma once

#include <memory>

#include "Containers/UseCasesContainer.h"
#include "UseCases/UserUseCasesContainer.h"

namespace VexloContainers {

/// The session use cases of the use-case layer as the start-up runs them: the token refresh
/// and the profile download become start-up steps (a profile refused with 401 or 403, or a
/// renewal the identity server refused, is an authentication failure; a renewal lost on the way
/// is not), the logout is handed on: one sign-out at a time for every set made over one slot, so
/// the refresher's end of a refused session and the start-up's never sign out twice.
/// Thread contract: the main thread.
class SessionUseCases final : public UserUseCasesContainer {
public:
    /// The logout use case of the sign-out under way (it holds itself until it has ended).
    using SignOutSlot = std::weak_ptr<VexloDomain::LogoutUseCase>;

    /// `signOut`: shared by the sets that must not sign out beside each other; none: this set's own.
    explicit SessionUseCases(std::shared_ptr<VexloUseCases::UserUseCasesContainer> container,
                             std::shared_ptr<SignOutSlot> signOut = nullptr);

    [[nodiscard]] std::shared_ptr<StartUpStep> getRefreshTokenUseCase() override;
    [[nodiscard]] std::shared_ptr<StartUpStep> getGetProfileUseCase() override;
    [[nodiscard]] std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() override;

private:
    std::shared_ptr<VexloUseCases::UserUseCasesContainer> m_container;
    std::shared_ptr<SignOutSlot> m_signOut;
};

} // namespace VexloContainers
