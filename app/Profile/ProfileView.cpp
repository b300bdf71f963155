#include "Profile/ProfileView.h"

#include <cmath>
#include <limits>
#include <utility>

#include <unicode/unistr.h>

#include "Analytics/ProfileAnalytics.h"
#include "Dispatch/Scheduler.h"
#include "Domain/UserMapping.h"
#include "Domain/UserService.h"
#include "Profile/WholeNumber.h"
#include "Reactive/Empty.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloProfile {

using VexloContainer::User;

namespace {

/// Each word with its first letter upper case and the others lower case.
std::string capitalized(const std::optional<std::string>& text)
{
    if (!text) {
        return "";
    }
    auto unicode = icu::UnicodeString::fromUTF8(*text);
    unicode.toTitle(nullptr);
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

template <class Narrow>
bool fits(double value)
{
    const auto whole = std::trunc(value);
    return std::isfinite(value) && whole >= static_cast<double>(std::numeric_limits<Narrow>::min()) &&
           whole <= static_cast<double>(std::numeric_limits<Narrow>::max());
}

} // namespace

std::shared_ptr<ProfileView> ProfileView::make(Dependencies dependencies, Dispatch::Scheduler& main)
{
    if (!dependencies.sendEvent) {
        dependencies.sendEvent = [](const VexloAnalytics::EventAnalytics& event) { event.send(); };
    }
    return std::shared_ptr<ProfileView>(new ProfileView(std::move(dependencies), main));
}

ProfileView::ProfileView(Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main)
{
    birthday = std::chrono::system_clock::now();
    if (m_dependencies.context) {
        m_storedUsers = m_dependencies.context->liveFetch(User::fetchRequest());
    }
}

Reactive::AnyPublisher<Reactive::Void, Reactive::Never> ProfileView::storedChanges() const
{
    if (!m_storedUsers) {
        return Reactive::Empty<Reactive::Void, Reactive::Never>().eraseToAnyPublisher();
    }
    // The list's current value is no change: only the re-runs count.
    return m_storedUsers->publisher().dropFirst().map([](const auto&) { return Reactive::Void{}; });
}

std::shared_ptr<User> ProfileView::user() const
{
    return m_dependencies.userService ? m_dependencies.userService->user() : nullptr;
}

void ProfileView::loadFields(const User& user)
{
    firstname = capitalized(user.firstName());
    surname = capitalized(user.surname());
    username = user.username().value_or("");
    birthday = VexloDomain::UserMapping::dateOfBirth(user);
    gender = user.gender();
    UPF = Foundation::Measurement{static_cast<double>(user.ftp()), Foundation::Units::watts()};
    fcMax = Foundation::Measurement{static_cast<double>(static_cast<float>(user.fcMax())),
                                    Foundation::Units::framesPerSecond()};
    weight =
        Foundation::Measurement{static_cast<double>(static_cast<float>(user.weight())), Foundation::Units::grams()};
    unitMass = user.metricWeight() != 0 ? Foundation::Units::poundsMass() : Foundation::Units::kilograms();
    hoursTraining = user.hoursTraining();
}

void ProfileView::onAppearLoad()
{
    // Each showing starts from the stored rider (the questionnaire, another screen or a download
    // may have changed it since), unless the rider is in the middle of unsaved edits.
    if (!isEditing.get()) {
        if (const auto stored = user()) {
            loadFields(*stored);
        }
    }
    // What lands in the stored rider while the screen is up (the download below above all) reaches
    // the fields too, so a save never writes older figures back over it.
    if (!m_followStored && m_storedUsers) {
        m_followStored =
            storedChanges().sink(Reactive::whileAlive(weak_from_this(), [](ProfileView& self, const Reactive::Void&) {
                if (self.isEditing.get()) {
                    return;
                }
                if (const auto stored = self.user()) {
                    self.loadFields(*stored);
                }
            }));
    }
    if (m_dependencies.userService) {
        m_dependencies.userService->getProfile();
    }
}

void ProfileView::onDisappear()
{
    // While the screen is away the questionnaire or a download may change the stored figures;
    // an edit kept open over them would write the older ones back at its save. The store's
    // context is left as it is (unlike the bar's cancel): other screens share it.
    if (isEditing.get()) {
        if (const auto stored = user()) {
            loadFields(*stored);
        }
        isEditing = false;
    }
    sheetClosed();
    closeDeleteAccountAlert();
}

void ProfileView::editButton()
{
    isEditing = !isEditing.get();
    saveAfterEditButton();
}

void ProfileView::saveAfterEditButton()
{
    if (!isEditing.get()) {
        save(user());
    }
}

void ProfileView::saveFromBar()
{
    if (auto why = refusal()) {
        // Nothing is written: the rider corrects the figures in the form.
        messageError = std::move(*why);
        return;
    }
    isEditing = false;
    save(user());
}

void ProfileView::cancelEditing()
{
    const auto stored = user();
    if (stored) {
        if (const auto context = stored->managedObjectContext()) {
            context->rollback();
        }
        loadFields(*stored);
    }
    sheet = std::nullopt;
    isEditing = false;
}

std::optional<std::string> ProfileView::refusal() const
{
    if (!fits<std::int16_t>(fcMax.get().value) || !fits<std::int32_t>(weight.get().value) ||
        !std::isfinite(UPF.get().value) || std::fabs(UPF.get().value) > std::numeric_limits<float>::max()) {
        return "profile_save_out_of_range";
    }
    if (m_dependencies.isAfterToday && m_dependencies.isAfterToday(birthday.get())) {
        return "profile_save_birthday_future";
    }
    return std::nullopt;
}

void ProfileView::save(const std::shared_ptr<User>& stored)
{
    if (!stored || !m_dependencies.userService) {
        return;
    }
    if (auto why = refusal()) {
        messageError = std::move(*why);
        isEditing = true;
        return;
    }
    stored->setFirstName(firstname.get());
    stored->setSurname(surname.get());
    stored->setUsername(username.get());
    VexloDomain::UserMapping::setDateOfBirth(*stored, birthday.get());
    stored->setGender(static_cast<std::int16_t>(gender.get()));
    stored->setFtp(static_cast<float>(UPF.get().converted(Foundation::Units::watts()).value));
    stored->setFcMax(static_cast<std::int16_t>(wholeNumber(fcMax.get().value)));
    stored->setWeight(static_cast<std::int32_t>(wholeNumber(weight.get().converted(Foundation::Units::grams()).value)));
    stored->setMetricWeight(unitMass.get() == Foundation::Units::kilograms() ? 0 : 1);
    stored->setHoursTraining(static_cast<std::int16_t>(hoursTraining.get()));
    auto context = stored->managedObjectContext();
    if (!context) {
        context = m_dependencies.context;
    }
    const std::weak_ptr<ProfileView> weak = weak_from_this();
    m_dependencies.userService->update(
        context, Reactive::whileAlive(
                     weak, [](ProfileView& self, const std::expected<void, VexloDomain::ProfileError>& outcome) {
                         if (outcome) {
                             return;
                         }
                         // The edits stay: in the form, back in edit mode, and in the store when they were saved.
                         self.messageError = outcome.error().kind == VexloDomain::ProfileError::Kind::store
                                                 ? "profile_save_not_stored"
                                                 : "profile_save_failed";
                         self.isEditing = true;
                     }));
}

void ProfileView::dismissError()
{
    messageError = "";
}

void ProfileView::signOut()
{
    if (m_signOut || !m_dependencies.userService) {
        return;
    }
    // The session's one sign-out: the identity server, the keyring, the local state; the shell
    // leaves the signed-in screens once it has ended (it follows the sign-out itself as well,
    // should the screen be gone by then).
    m_signOut = m_dependencies.userService->signOut().sink(
        [setNotLogged = m_dependencies.setNotLogged](const VexloDomain::LogoutOutcome&) {
            if (setNotLogged) {
                setNotLogged();
            }
        });
}

void ProfileView::askDeleteAccount()
{
    m_dependencies.sendEvent(VexloAnalytics::ProfileAnalytics::deleteAccountShowAlert());
    showAlertDeleteAccount = !showAlertDeleteAccount.get();
}

void ProfileView::openDeleteAccountPage()
{
    m_dependencies.sendEvent(VexloAnalytics::ProfileAnalytics::deleteAccountPressOpenURL());
    if (m_dependencies.deleteAccountURL && m_dependencies.openInBrowser) {
        m_dependencies.openInBrowser(*m_dependencies.deleteAccountURL);
    } else {
        // Nothing to open: say so rather than seem to have done it.
        messageError = "profile_delete_account_unavailable";
    }
}

void ProfileView::closeDeleteAccountAlert()
{
    if (showAlertDeleteAccount.get()) {
        showAlertDeleteAccount = false;
    }
}

DeleteAccountAlert ProfileView::deleteAccountAlert()
{
    const std::weak_ptr<ProfileView> weak = weak_from_this();
    return DeleteAccountAlert{Foundation::Uuid::random(),
                              Reactive::whileAlive(weak, &ProfileView::openDeleteAccountPage)};
}

void ProfileView::showSheet(ProfileSheets next)
{
    sheet = next;
}

void ProfileView::sheetClosed()
{
    if (sheet.get()) {
        sheet = std::nullopt;
    }
}

FTPField ProfileView::ftpField()
{
    return FTPField(VexloComponents::Binding<Foundation::Measurement>::to(UPF), user());
}

} // namespace VexloProfile
