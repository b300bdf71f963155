#include "Profile/ProfileView.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Analytics/ProfileAnalytics.h"
#include "Dispatch/Scheduler.h"
#include "Domain/UserService.h"
#include "Reactive/Empty.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloProfile {

using VexloContainer::User;

namespace {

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
    // Nothing counts as the rider's change before the rider changes it.
    m_loaded = form();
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

template <class Each>
void ProfileView::forEachField(Each&& each)
{
    each(&ProfileForm::firstname, &ProfileView::firstname);
    each(&ProfileForm::surname, &ProfileView::surname);
    each(&ProfileForm::username, &ProfileView::username);
    each(&ProfileForm::birthday, &ProfileView::birthday);
    each(&ProfileForm::gender, &ProfileView::gender);
    each(&ProfileForm::UPF, &ProfileView::UPF);
    each(&ProfileForm::fcMax, &ProfileView::fcMax);
    each(&ProfileForm::weight, &ProfileView::weight);
    each(&ProfileForm::unitMass, &ProfileView::unitMass);
    each(&ProfileForm::hoursTraining, &ProfileView::hoursTraining);
}

ProfileForm ProfileView::form() const
{
    ProfileForm shown;
    forEachField([&](auto formField, auto viewField) { shown.*formField = (this->*viewField).get(); });
    return shown;
}

void ProfileView::loadFields(const User& user)
{
    m_loaded = ProfileForm::of(user);
    forEachField([&](auto formField, auto viewField) { this->*viewField = m_loaded.*formField; });
}

void ProfileView::takeStored(const User& user)
{
    // In the middle of an edit: a field the rider has not touched shows what the store holds
    // now; one the rider changed keeps the rider's figure.
    const auto stored = ProfileForm::of(user);
    const auto shown = form();
    forEachField([&](auto formField, auto viewField) {
        if (shown.*formField != m_loaded.*formField) {
            return;
        }
        m_loaded.*formField = stored.*formField;
        if (shown.*formField != stored.*formField) {
            this->*viewField = stored.*formField;
        }
    });
}

void ProfileView::onAppearLoad()
{
    // Each showing starts from the stored rider (the questionnaire, another screen or a download
    // may have changed it since); in the middle of unsaved edits, the fields the rider changed stay.
    if (const auto stored = user()) {
        if (isEditing.get()) {
            takeStored(*stored);
        } else {
            loadFields(*stored);
        }
    }
    // What lands in the stored rider while the screen is up (the download below, the
    // questionnaire over an open edit) reaches the fields too, so the form shows it and a save
    // never writes older figures back over it.
    if (!m_followStored && m_storedUsers) {
        m_followStored =
            storedChanges().sink(Reactive::whileAlive(weak_from_this(), [](ProfileView& self, const Reactive::Void&) {
                const auto stored = self.user();
                if (!stored) {
                    return;
                }
                if (self.isEditing.get()) {
                    self.takeStored(*stored);
                } else {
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
    // Only what the save writes is checked: the other fields keep the record's own figures.
    const auto shown = form();
    const bool badFcMax = shown.fcMax != m_loaded.fcMax && !fits<std::int16_t>(shown.fcMax.value);
    const bool badWeight = shown.weight != m_loaded.weight && !fits<std::int32_t>(shown.weight.value);
    const bool badFtp = shown.UPF != m_loaded.UPF && (!std::isfinite(shown.UPF.value) ||
                                                      std::fabs(shown.UPF.value) > std::numeric_limits<float>::max());
    if (badFcMax || badWeight || badFtp) {
        return "profile_save_out_of_range";
    }
    if (shown.birthday != m_loaded.birthday && m_dependencies.isAfterToday &&
        m_dependencies.isAfterToday(shown.birthday)) {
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
    // Only what the rider changed in this edit: the record keeps its own figures for the rest
    // (the questionnaire's answers stored over an open edit, a download's).
    form().writeChanged(*stored, m_loaded);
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
