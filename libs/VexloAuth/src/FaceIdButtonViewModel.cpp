/*
 * Signs the user in with a stored password after a biometric check, and drives the button's
 * animation and success state. A press runs the check, then reads the password from the keychain,
 * then starts the login use case with it. m_running spans all of these steps and is released on
 * each way out. The biometric answer arrives on another thread, so state changes that follow it
 * are moved to the main queue. The callbacks hold the view model weakly, apart from the delayed
 * success timer.
 */
#include "VexloAuth/FaceIdButtonViewModel.h"

#include <chrono>
#include <utility>

#include "BundleIdentifier.h"
#include "Dispatch/DispatchQueue.h"
#include "LogCentral/Logger.h"
#include "VexloAuth/AuthContainer.h"

namespace VexloAuth {

// The container is kept as a plain pointer and is used on every attempt, so it must outlive the
// view model.
FaceIdButtonViewModel::FaceIdButtonViewModel(const AuthContainer& container,
                                             std::shared_ptr<BioMetricIDAuthProtocol> biometricManager,
                                             std::string email)
    : m_email(std::move(email)), m_biometricManager(std::move(biometricManager)), m_container(&container)
{}

FaceIdButtonViewModel::~FaceIdButtonViewModel()
{
    LogCentral::Logger::debug("Deinit FaceIdButtonViewModel", __FILE__, __func__, bundleIdentifier);
}

// Any type other than faceID gives "touchid", including the case where the device offers no
// biometrics.
std::string FaceIdButtonViewModel::symbolName() const
{
    return m_biometricManager->biometricType() == VexloKeychain::BiometricType::faceID ? "faceid" : "touchid";
}

// The view model must be owned by a shared_ptr: without one the weak pointer is expired from the
// start and no answer would have an effect.
void FaceIdButtonViewModel::authenticate(AlertTarget typeAlert)
{
    // A second press while one runs starts nothing: two racing sign-ins would each store tokens.
    if (m_running) {
        return;
    }
    m_running = true;
    std::weak_ptr<FaceIdButtonViewModel> weak = weak_from_this();
    m_biometricManager->authenticateUser([weak, typeAlert](std::optional<std::string> failure) {
        if (failure) {
            // On the authenticator's thread: printed, nothing else.
            if (weak.expired()) {
                return;
            }
            LogCentral::Logger::debug(*failure, __FILE__, "authenticate(typeAlert:)", bundleIdentifier);
            // m_running is read and written on the main queue, so the release is posted there
            // instead of being done on the authenticator's thread.
            Dispatch::DispatchQueue::main().async([weak] {
                if (auto self = weak.lock()) {
                    self->m_running = false;
                }
            });
            return;
        }
        Dispatch::DispatchQueue::main().async([weak, typeAlert] {
            if (auto self = weak.lock()) {
                self->recoverPassword(typeAlert);
            }
        });
    });
}

// Sets success to true four seconds after an attempt that yielded no password.
void FaceIdButtonViewModel::setSuccessLater()
{
    // The pending timer keeps the view model alive until it fires.
    Dispatch::DispatchQueue::main().asyncAfter(std::chrono::seconds(4),
                                               [self = shared_from_this()] { self->success.set(true); });
}

void FaceIdButtonViewModel::recoverPassword(AlertTarget typeAlert)
{
    animate.set(!animate.get());
    std::weak_ptr<FaceIdButtonViewModel> weak = weak_from_this();
    m_container->resolveGetPasswordUseCase(m_email)->execute(
        [weak, typeAlert](std::optional<std::string> password, std::optional<VexloKeychain::SecureStoreError> error) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (error) {
                LogCentral::Logger::error(error->errorDescription(), __FILE__, "recoverPassword(typeAlert:)",
                                          bundleIdentifier);
                self->m_running = false;
                self->setSuccessLater();
                return;
            }
            // Says only that a password was found; the login has not started yet. Without one,
            // success turns false here and true again four seconds later.
            self->success.set(password.has_value());
            if (!password) {
                self->m_running = false;
                self->setSuccessLater();
                return;
            }
            // The local pointer may go out of scope straight away, since the login use case keeps
            // itself alive until it completes.
            auto useCase = self->m_container->resolveDoLoginUseCase(self->m_email, *password, std::nullopt);
            useCase->execute(
                [typeAlert](LoginAlertsBuilder alert) {
                    if (typeAlert) {
                        typeAlert(alert);
                    }
                },
                [weak](bool value) {
                    // The login reports true when it starts and false when it ends. Both are
                    // posted in that order, so the button stays locked during the request and a
                    // new press is accepted after the false.
                    Dispatch::DispatchQueue::main().async([weak, value] {
                        if (auto strong = weak.lock()) {
                            strong->m_running = value;
                            strong->animate.set(value);
                        }
                    });
                });
        });
}

} // namespace VexloAuth
