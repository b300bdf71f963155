#include "VexloKeychain/BioMetricIDAuth.h"

namespace VexloKeychain {

BioMetricIDAuth::BioMetricIDAuth()
    : m_context(std::make_shared<LocalAuthenticationContext>(180.0)), m_loginReason("main_login_button_text")
{}

bool BioMetricIDAuth::canEvaluatePolicy() const
{
    return m_context->canEvaluateDeviceOwnerPolicy();
}

BiometricType BioMetricIDAuth::biometricType() const
{
    // No sensor kind is ever reported here.
    return BiometricType::none;
}

void BioMetricIDAuth::authenticateUser(const std::function<void(std::optional<std::string>)>& completion) const
{
    if (!canEvaluatePolicy()) {
        if (completion) {
            completion(std::string("Touch ID not available"));
        }
        return;
    }
}

const BioMetricIDAuth& sharedBioMetricIDAuth()
{
    static const BioMetricIDAuth shared;
    return shared;
}

} // namespace VexloKeychain
