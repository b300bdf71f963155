/*
 * Exposes the keychain authenticator's answers and its current context through the biometric
 * interface. Answers are reduced to a bare signal, so listeners learn that something changed and
 * must ask again for the details.
 */
#include "VexloAuth/KeychainBioMetricIDAuth.h"

namespace VexloAuth {

Reactive::AnyPublisher<Reactive::Void, Reactive::Never> KeychainBioMetricIDAuth::answered() const
{
    return m_authenticator.answers().map([](const VexloKeychain::DeviceOwnerAnswers&) { return Reactive::Void{}; });
}

Reactive::AnyPublisher<std::optional<VexloKeychain::AwaitedFinger>, Reactive::Never>
KeychainBioMetricIDAuth::awaitedFinger() const
{
    return m_authenticator.context()->awaitedFinger();
}

void KeychainBioMetricIDAuth::cancel() const
{
    m_authenticator.context()->cancel();
}

void KeychainBioMetricIDAuth::usePassword() const
{
    m_authenticator.context()->fallBack();
}

} // namespace VexloAuth
