#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Components/Binding.h"
#include "Foundation/Dates.h"
#include "Foundation/Measurement.h"
#include "Profile/DeleteAccountAlert.h"
#include "Profile/FTPField.h"
#include "Profile/ProfileForm.h"
#include "Profile/ProfileSheets.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Reactive/Void.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAnalytics {
class EventAnalytics;
}
namespace VexloContainer {
class ObjectContext;
class User;
template <class Entity>
class LiveFetchResults;
} // namespace VexloContainer
namespace VexloDomain {
class UserServiceType;
}

namespace VexloProfile {

/// The rider's profile screen: a copy of the stored rider record that the rider views, edits in
/// place and in editor sheets, and saves through the user service; sign-out; and the
/// confirmation that opens the account-deletion page. Inputs and sheets write the copy only;
/// saving writes the fields the rider changed in that edit into the stored record (the others
/// keep what the record holds then) and hands it to the user service; cancelling undoes the
/// store's pending changes and reloads the copy. A figure stored while an edit is open reaches
/// each field the rider has not touched.
///
/// Mends: a save whose figures do not fit the record (or whose birth date lies after today) is
/// refused and stays in edit mode; a save that the service refuses, or that cannot be stored,
/// is shown in `messageError` and the edits stay in the form (edit mode comes back). Sign-out is
/// the session's one sign-out, and the program is marked signed out only once it has ended.
/// Thread contract: main thread; hold it by shared_ptr.
class ProfileView final : public std::enable_shared_from_this<ProfileView> {
public:
    struct Dependencies {
        std::shared_ptr<VexloDomain::UserServiceType> userService;
        /// The store's main context: saving hands it over when the record belongs to none.
        std::shared_ptr<VexloContainer::ObjectContext> context;
        /// Marks the program signed out (the shell leaves the signed-in screens), once the
        /// sign-out has ended.
        std::function<void()> setNotLogged;
        /// Sends an analytics event; by default through the program's analytics.
        std::function<void(const VexloAnalytics::EventAnalytics&)> sendEvent;
        /// Opens an address in the default browser.
        std::function<void(const std::string&)> openInBrowser;
        /// The account-deletion page; none opens nothing.
        std::optional<std::string> deleteAccountURL;
        /// Tells whether a date lies after today; none: never.
        std::function<bool(Foundation::Date)> isAfterToday;
    };

    [[nodiscard]] static std::shared_ptr<ProfileView> make(Dependencies dependencies, Dispatch::Scheduler& main);
    ProfileView(const ProfileView&) = delete;
    ProfileView& operator=(const ProfileView&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::string> username{objectWillChange, ""};
    Reactive::Published<std::string> firstname{objectWillChange, ""};
    Reactive::Published<std::string> surname{objectWillChange, ""};
    /// The weekly training band's index.
    Reactive::Published<std::int64_t> hoursTraining{objectWillChange, 0};
    Reactive::Published<Foundation::Date> birthday{objectWillChange, Foundation::Date{}};
    /// The FTP, watts.
    Reactive::Published<Foundation::Measurement> UPF{objectWillChange, {0, Foundation::Units::watts()}};
    /// Beats a minute, in frames a second.
    Reactive::Published<Foundation::Measurement> fcMax{objectWillChange, {0, Foundation::Units::framesPerSecond()}};
    Reactive::Published<std::int64_t> gender{objectWillChange, 0};
    /// Always grams; `unitMass` only says how it is shown and edited.
    Reactive::Published<Foundation::Measurement> weight{objectWillChange, {0, Foundation::Units::grams()}};
    Reactive::Published<Foundation::Unit> unitMass{objectWillChange, Foundation::Units::kilograms()};
    /// A string-table key saying what went wrong; empty: no alert.
    Reactive::Published<std::string> messageError{objectWillChange, ""};
    Reactive::Published<bool> isEditing{objectWillChange, false};
    Reactive::Published<std::optional<ProfileSheets>> sheet{objectWillChange, std::nullopt};
    Reactive::Published<bool> showAlertDeleteAccount{objectWillChange, false};

    /// The stored record the screen edits a copy of.
    [[nodiscard]] std::shared_ptr<VexloContainer::User> user() const;
    /// Announces each save of the stored rider records in the screen's context (the background
    /// reload of `onAppearLoad` ending, a save): what reads the stored record (the header) reads
    /// it again. The fields are not reloaded. Never announces without a context.
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Reactive::Never> storedChanges() const;

    /// Copies the stored record into the screen's fields (names capitalised word by word).
    void loadFields(const VexloContainer::User& user);
    /// Each showing: loads the fields from the stored record (while the rider edits, the fields
    /// the rider has not touched), then downloads the profile again; from the first showing on,
    /// each later save of the stored record (that download's, the questionnaire's) loads them
    /// again the same way.
    void onAppearLoad();
    /// The screen left: an unsaved edit ends (the copy goes back to the stored record, edit mode
    /// off; the store's pending changes are not rolled back) and the editor sheet and the
    /// delete-account confirmation close, so a later save never carries figures from before the
    /// rider went away.
    void onDisappear();

    /// The toolbar's edit button: enters edit mode (its action then finds edit mode on).
    void editButton();
    /// Saves the stored record when not editing; nothing otherwise.
    void saveAfterEditButton();
    /// The bar's save: leaves edit mode, then saves.
    void saveFromBar();
    /// The bar's cancel: undoes the store's pending changes, reloads the fields, leaves edit mode.
    void cancelEditing();
    /// Writes the fields the rider changed since they were loaded into `user` and starts the
    /// update; returns at once.
    void save(const std::shared_ptr<VexloContainer::User>& user);
    /// The error alert's button.
    void dismissError();

    /// Signs the rider out through the user service (once, however often pressed).
    void signOut();
    /// The delete-account button: the "show alert" event, then the confirmation.
    void askDeleteAccount();
    /// The confirmation's delete: the "open URL" event, then the page; the rider stays signed in.
    void openDeleteAccountPage();
    /// The confirmation closed (either button).
    void closeDeleteAccountAlert();
    /// The confirmation as the screen presents it, its delete action this screen's.
    [[nodiscard]] DeleteAccountAlert deleteAccountAlert();

    /// A row of the biological section opens its sheet.
    void showSheet(ProfileSheets sheet);
    /// The sheet went, however.
    void sheetClosed();
    /// The FTP editor of a sheet presented now: over the FTP field and the stored record.
    [[nodiscard]] FTPField ftpField();

private:
    ProfileView(Dependencies dependencies, Dispatch::Scheduler& main);
    /// Why the fields to be written cannot be stored; none when they can.
    [[nodiscard]] std::optional<std::string> refusal() const;
    /// Runs `each(form's member, screen's field)` for each field, in the order the fields load.
    template <class Each>
    static void forEachField(Each&& each);
    /// What the fields hold now.
    [[nodiscard]] ProfileForm form() const;
    /// While editing: the fields the rider has not touched take what `user` holds.
    void takeStored(const VexloContainer::User& user);

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    /// The fields as last read from the stored record: a field that differs is the rider's change.
    ProfileForm m_loaded;
    /// The rider records of the screen's context, re-read after each save that touches them.
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::User>> m_storedUsers;
    /// The sign-out under way, once pressed.
    std::optional<Reactive::AnyCancellable> m_signOut;
    /// Loads the fields again after each save of the stored record, while not editing.
    std::optional<Reactive::AnyCancellable> m_followStored;
};

} // namespace VexloProfile
