/*
 * Drives the profile screen's model the way a rider would: show it, edit, save or cancel, open
 * sheets, sign out, ask for account deletion. The view keeps its own copy of the stored record; a
 * showing or a download fills that copy unless an edit is open, and a save writes it to the record
 * and then uploads it. The tests therefore compare three places: the view's fields, the stored
 * rider and the bodies the local service received. Work on the main queue moves when a test pumps
 * it or runs the main loop, so the order of those calls matters.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Analytics/EventAnalytics.h"
#include "Profile/ProfileView.h"
#include "VexloContainer/User.h"
#include "support/SignedInRiderTest.h"

namespace VexloProfile {
namespace {

using Foundation::Measurement;
using VexloContainer::User;

/// The profile screen over a real user service, the rider downloaded from the local service into
/// an in-memory store, and the main queue on virtual time.
class ProfileViewTest : public testing::SignedInRiderTest {
protected:
    // The base set-up has to run first: it creates the rider and the counting user service that
    // the view is built on.
    void SetUp() override
    {
        SignedInRiderTest::SetUp();
        // The callbacks replace the app's surroundings with records the tests can read: a sign-out
        // counter, the event names and the opened addresses. They capture the fixture, which owns
        // the view.
        view = ProfileView::make(
            {.userService = counting,
             .context = store.main,
             .setNotLogged = [this] { ++notLogged; },
             .sendEvent = [this](const VexloAnalytics::EventAnalytics& event) { events.push_back(event.eventName()); },
             .openInBrowser = [this](const std::string& url) { opened.push_back(url); },
             .deleteAccountURL = std::string("https://vexlo.example/delete-account"),
             .isAfterToday = [](Foundation::Date date) { return date > today; }},
            store.scheduler);
    }
    /// The screen shown, and its download of the profile come back (it rewrites the record).
    void appear()
    {
        // The record already held is expected to arrive on subscribing and counts as the first
        // value, so the wait below asks for more than one: the second is the new download.
        int downloads = 0;
        auto subscription = profiles->user.publisher().sink([&downloads](const auto&) { ++downloads; });
        view->onAppearLoad();
        ASSERT_TRUE(pump([&] { return downloads > 1; }));
        // Runs what the download left on the main queue, so the fields are settled before the test
        // looks at them.
        store.runMainLoop();
    }

    /// Saves from the bar and waits until the update has ended (or the save was refused).
    void saveAndWait()
    {
        // The counter runs on through the whole test, so the wait compares it with its value
        // before this save. A save refused by the view's own checks never reaches the user
        // service; the error message is the other way out of the wait.
        const auto before = counting->ended;
        view->saveFromBar();
        ASSERT_TRUE(pump([&] { return counting->ended > before || !view->messageError.get().empty(); }));
        store.runMainLoop();
    }

    /// The stored first name as the fields show it.
    std::string capitalisedFirstName()
    {
        // A second view with empty dependencies loads the same record, so the expected name passes
        // through the same capitalisation as the one on the screen under test.
        auto copy = ProfileView::make({}, store.scheduler);
        copy->loadFields(*rider);
        return copy->firstname.get();
    }

    // A fixed midnight in UTC instead of the clock, so the future-birthday check gives the same
    // answer on whatever day the tests run.
    static inline const Foundation::Date today{std::chrono::seconds(1'766'016'000)}; // 2025-12-18

    std::shared_ptr<ProfileView> view;
    int notLogged = 0;
    std::vector<std::string> events;
    std::vector<std::string> opened;
};

TEST_F(ProfileViewTest, EachShowingCopiesTheRecordCapitalisedAndKeepsAnEditInProgress)
{
    // Mixed case with an accented first letter: each word must get a capital and the rest go to
    // lower case, also outside ASCII.
    rider->setFirstName(std::string("áNGELA maría"));
    // A missing surname has to show as an empty field.
    rider->setSurname(std::nullopt);
    rider->setMetricWeight(7);
    rider->setWeight(70'500);
    rider->setBirthDate(0);
    view->onAppearLoad();
    EXPECT_EQ(view->firstname.get(), "Ángela María");
    EXPECT_EQ(view->surname.get(), "");
    EXPECT_EQ(view->username.get(), TestSupport::kRider);
    EXPECT_EQ(view->unitMass.get(), Foundation::Units::poundsMass()) << "any non-zero code is pounds";
    EXPECT_EQ(view->weight.get(), (Measurement{70'500, Foundation::Units::grams()})) << "always grams";
    EXPECT_EQ(view->birthday.get(), Foundation::Date{}) << "0 loads as the first instant of 1970";
    EXPECT_FALSE(view->isEditing.get());
    EXPECT_FALSE(view->sheet.get());

    // The kept screen shown again: the stored record, whatever the fields held.
    view->firstname = "Changed";
    // The record changes while the field holds an unsaved value outside edit mode, so the next
    // showing must replace both the name and the weight.
    rider->setWeight(71'000);
    view->onAppearLoad();
    EXPECT_EQ(view->firstname.get(), "Ángela María") << "each showing reloads the record";
    EXPECT_EQ(view->weight.get(), (Measurement{71'000, Foundation::Units::grams()}));

    // Shown again in the middle of an edit (never left): the edit is still there.
    view->editButton();
    view->firstname = "Typing";
    view->onAppearLoad();
    EXPECT_EQ(view->firstname.get(), "Typing") << "an edit in progress is kept";
}

TEST_F(ProfileViewTest, TheReloadEndingIsAnnouncedAndReachesTheFieldsUnlessTheRiderEdits)
{
    int announced = 0;
    auto subscription = view->storedChanges().sink([&announced](const auto&) { ++announced; });
    // A marker the service does not know. Once it is gone from the record, the download must have
    // rewritten it, and the field check that follows is about downloaded data.
    rider->setFirstName(std::string("Local"));
    appear();
    EXPECT_GT(announced, 0) << "the header reads the stored record again";
    ASSERT_NE(rider->firstName(), std::optional<std::string>("Local")) << "the download rewrote the record";
    EXPECT_EQ(view->firstname.get(), capitalisedFirstName()) << "the downloaded record reaches the fields";

    // The same download again, this time with an edit open: the record may change, but the typed
    // name must stay.
    view->editButton();
    view->firstname = "Typing";
    appear();
    EXPECT_EQ(view->firstname.get(), "Typing") << "a download does not undo an edit in progress";
}

/// The rider answers the questionnaire (another screen over the same stored record and user
/// service) after the profile was first shown, comes back to the kept profile and renames: the
/// save carries the questionnaire's figures, not the ones the profile showed before.
TEST_F(ProfileViewTest, ASaveAfterTheQuestionnaireKeepsItsAnswers)
{
    // This first showing fills the view's copy with the older figures that a later save must not
    // bring back.
    appear();
    // Small on purpose: the local service accepts weights from 0 to 1000, so a realistic figure in
    // grams would be refused.
    rider->setWeight(71);
    rider->setFcMax(181);
    rider->setFtp(230.0F);
    rider->setHoursTraining(3);
    // Milliseconds since 1970: 631152000000 is 1 January 1990 in UTC.
    rider->setBirthDate(631152000000);
    const auto before = counting->ended;
    // Stands in for the questionnaire's upload. The empty completion is allowed because the
    // counting service tests it before calling.
    counting->update(store.main, {});
    ASSERT_TRUE(pump([&] { return counting->ended > before; }));
    store.runMainLoop();

    // The second showing copies the questionnaire's figures into the fields. Without it the save
    // would write the copy made by the first showing.
    appear();
    view->editButton();
    view->firstname = "Renamed";
    saveAndWait();
    EXPECT_EQ(view->messageError.get(), "");
    EXPECT_EQ(rider->weight(), 71);
    EXPECT_EQ(rider->fcMax(), 181);
    EXPECT_EQ(rider->ftp(), 230.0F);
    EXPECT_EQ(rider->hoursTraining(), 3);
    EXPECT_EQ(rider->birthDate(), 631152000000);
    const auto sent = updates();
    ASSERT_FALSE(sent.empty());
    // The list holds the questionnaire's upload as well, so the last body is the one sent by the
    // profile's save.
    EXPECT_EQ(sent.back()["firstName"], "Renamed");
    EXPECT_EQ(sent.back()["weight"], 71) << "the questionnaire's weight, not the older one";
    EXPECT_EQ(sent.back()["hrMax"], 181);
    EXPECT_EQ(sent.back()["ftp"], 230.0);
    EXPECT_EQ(sent.back()["birthDate"], 631152000000);
}

/// The rider presses Edit and leaves the kept profile (a sheet and the delete-account question
/// open); the questionnaire then stores new figures and sends them. Back on the profile, Save
/// carries those figures: the edit ended with the showing, so nothing older reaches the store or
/// the service.
TEST_F(ProfileViewTest, AnEditLeftOpenEndsWithTheShowingSoASaveKeepsLaterFigures)
{
    appear();
    // Taken before the edit, so the later figures can be set as offsets (+3 g, +25 W) that are
    // sure to differ from what the screen showed.
    const auto shownWeight = rider->weight();
    const auto shownFtp = rider->ftp();
    view->editButton();
    view->firstname = "Typed";
    view->showSheet(ProfileSheets::weight);
    view->askDeleteAccount();
    // Leaving has to clean up everything left open at once: edit mode, the sheet, the delete
    // question and the typed name.
    view->onDisappear();
    EXPECT_FALSE(view->isEditing.get()) << "leaving ends the unsaved edit";
    EXPECT_FALSE(view->sheet.get());
    EXPECT_FALSE(view->showAlertDeleteAccount.get());
    EXPECT_EQ(view->firstname.get(), capitalisedFirstName()) << "the copy is the stored record again";
    EXPECT_TRUE(updates().empty()) << "leaving saves nothing";

    // The questionnaire, over the same stored record and user service.
    rider->setWeight(shownWeight + 3);
    rider->setFtp(shownFtp + 25.0F);
    rider->setFcMax(182);
    const auto before = counting->ended;
    counting->update(store.main, {});
    ASSERT_TRUE(pump([&] { return counting->ended > before; }));
    store.runMainLoop();
    // Drops the questionnaire's own upload from the recording, so the single body expected at the
    // end can be nothing but the profile's save.
    service().clearRecorded();

    appear();
    EXPECT_EQ(view->weight.get().value, shownWeight + 3) << "the showing reads the questionnaire's figures";
    view->editButton();
    view->firstname = "Renamed";
    saveAndWait();
    EXPECT_EQ(view->messageError.get(), "");
    EXPECT_EQ(rider->weight(), shownWeight + 3);
    EXPECT_EQ(rider->ftp(), shownFtp + 25.0F);
    EXPECT_EQ(rider->fcMax(), 182);
    const auto sent = updates();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["firstName"], "Renamed");
    EXPECT_EQ(sent[0]["weight"], shownWeight + 3) << "never the weight shown before the questionnaire";
    EXPECT_EQ(sent[0]["ftp"], shownFtp + 25.0);
    EXPECT_EQ(sent[0]["hrMax"], 182);
}

TEST_F(ProfileViewTest, SavingWritesTheCopyCutIntoTheRecordsFieldsAndSendsIt)
{
    appear();
    view->editButton();
    EXPECT_TRUE(view->isEditing.get()) << "the edit button enters edit mode and saves nothing";
    EXPECT_TRUE(updates().empty());

    // Long enough to show that neither the record nor the upload shortens a name.
    const std::string longName(200, 'x');
    view->firstname = "lower case";
    view->surname = longName;
    // The local service takes weights from 0 to 1000 only.
    view->weight = Measurement{900.7, Foundation::Units::grams()};
    // Fractions are cut, not rounded: 187.9 is stored as 187, and the weight of 900.7 g above as
    // 900.
    view->fcMax = Measurement{187.9, Foundation::Units::framesPerSecond()};
    view->UPF = Measurement{250, Foundation::Units::watts()};
    view->unitMass = Foundation::Units::kilograms();
    view->hoursTraining = 3;
    view->gender = 1;
    saveAndWait();

    EXPECT_FALSE(view->isEditing.get());
    EXPECT_EQ(view->messageError.get(), "");
    // Capitals are added when the record is loaded for display, so the typed lower-case name must
    // reach the record untouched.
    EXPECT_EQ(rider->firstName(), "lower case") << "stored exactly as typed";
    EXPECT_EQ(rider->surname(), longName);
    EXPECT_EQ(rider->weight(), 900);
    EXPECT_EQ(rider->fcMax(), 187);
    EXPECT_EQ(rider->ftp(), 250.0F);
    EXPECT_EQ(rider->metricWeight(), 0);
    EXPECT_EQ(rider->hoursTraining(), 3);
    const auto sent = updates();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["firstName"], "lower case");
    EXPECT_EQ(sent[0]["surname"], longName);
    EXPECT_EQ(sent[0]["weight"], 900);
    EXPECT_EQ(sent[0]["hrMax"], 187);
    EXPECT_EQ(sent[0]["gender"], "FEMALE");
    EXPECT_EQ(sent[0]["weightUnit"], "KILOGRAM");

    view->unitMass = Foundation::Units::poundsMass();
    // The first save ended edit mode, so it is switched on again before the second. That save
    // checks the other unit code: pounds are stored as 1, kilograms as 0.
    view->isEditing = true;
    saveAndWait();
    EXPECT_EQ(rider->metricWeight(), 1);
}

TEST_F(ProfileViewTest, FiguresThatDoNotFitTheRecordOrAFutureBirthDateAreRefusedInEditMode)
{
    appear();
    // Kept to show that a refused save leaves the record alone; in the first row it is the very
    // field being edited.
    const auto stored = rider->fcMax();
    const struct {
        const char* what;
        std::function<void()> edit;
        const char* message;
    } cases[] = {
        {"a heart rate beyond 16 bits",
         [&] {
             // The record's heart rate has 16 bits and ends at 32'767, so 40'000 cannot be stored.
             view->fcMax = Measurement{40'000, Foundation::Units::framesPerSecond()};
         },
         "profile_save_out_of_range"},
        {"a weight beyond 32 bits",
         [&] {
             // Three billion grams is past 2'147'483'647, the largest signed 32-bit value.
             view->weight = Measurement{3e9, Foundation::Units::grams()};
         },
         "profile_save_out_of_range"},
        {"an FTP that is no number",
         [&] {
             // NaN compares false with every limit, so a plain range check written the wrong way
             // round would let it through.
             view->UPF = Measurement{std::nan(""), Foundation::Units::watts()};
         },
         "profile_save_out_of_range"},
        {"a birth date after today", [&] { view->birthday = today + std::chrono::hours(48); },
         "profile_save_birthday_future"},
    };
    for (const auto& c : cases) {
        // Puts the stored values back first, so the bad figure from the previous row cannot cause
        // this row's refusal.
        view->cancelEditing();
        view->editButton();
        c.edit();
        // The refusal comes before any upload, so running the main loop is enough and there is no
        // update to wait for.
        view->saveFromBar();
        store.runMainLoop();
        EXPECT_EQ(view->messageError.get(), c.message) << c.what;
        EXPECT_TRUE(view->isEditing.get()) << c.what << ": the edits stay in the form";
        EXPECT_EQ(rider->fcMax(), stored) << c.what << ": nothing written";
        // Clears the message, so the next row cannot pass on the one left by this row.
        view->dismissError();
    }
    EXPECT_TRUE(updates().empty());
}

TEST_F(ProfileViewTest, ARefusedSaveIsShownAndTheEditsStay)
{
    appear();
    // The fault covers PUT requests alone, so downloads still succeed. The fixture's tear-down
    // removes it.
    service().addFault({{"path", "/users/*"}, {"method", "PUT"}, {"status", 500}});
    view->editButton();
    view->firstname = "Refused";
    saveAndWait();
    // The counter goes up before the view's completion is called, so the message gets a wait of
    // its own.
    ASSERT_TRUE(pump([&] { return !view->messageError.get().empty(); }));
    EXPECT_EQ(view->messageError.get(), "profile_save_failed");
    EXPECT_TRUE(view->isEditing.get()) << "back in edit mode";
    EXPECT_EQ(view->firstname.get(), "Refused");
    // The save writes the record before it uploads, and a failed upload does not roll that back.
    // The form and the store therefore agree, and the rider can try again.
    EXPECT_EQ(rider->firstName(), "Refused") << "kept in the store too";
    view->dismissError();
    EXPECT_EQ(view->messageError.get(), "");
}

TEST_F(ProfileViewTest, AReloadThatLandsAfterTheSaveNeitherUndoesTheEditsNorOverwritesTheSavedRecord)
{
    appear();
    // The name the service delivered. The check further down that it differs from "Typed" keeps
    // the comparison with the saved name meaningful.
    const auto served = rider->firstName();
    view->editButton();
    view->firstname = "Typed";

    // A reload whose answer is already waiting on the main queue when the rider presses save.
    view->onAppearLoad();
    // Counts what is already queued, so a higher number means the reload's answer has joined the
    // queue.
    const auto waiting = store.scheduler.pendingCount();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Yields instead of pumping: pumping would deliver the answer, and the test needs it still
    // queued when the save starts. The limit uses the real clock because the main queue's virtual
    // time stands still here.
    while (store.scheduler.pendingCount() == waiting && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_GT(store.scheduler.pendingCount(), waiting) << "the reload's answer came back";
    saveAndWait();

    EXPECT_EQ(view->messageError.get(), "");
    EXPECT_EQ(rider->firstName(), "Typed") << "the stored record keeps the save, not the older download";
    const auto sent = updates();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["firstName"], "Typed") << "the upload carries what the rider typed";
    EXPECT_NE(served, std::optional<std::string>("Typed"));

    // A reload asked for while the update is on its way starts once it ended: it reads the
    // service's record after the save.
    view->isEditing = true;
    view->firstname = "Again";
    // Called without waiting, so the update is still on its way when the showing below asks for a
    // reload.
    view->saveFromBar();
    int downloads = 0;
    auto subscription = profiles->user.publisher().sink([&downloads](const auto&) { ++downloads; });
    view->onAppearLoad();
    // This is the test's second update, hence 2. The download count has to pass 1 because the
    // record already held arrives first.
    ASSERT_TRUE(pump([&] { return counting->ended == 2 && downloads > 1; }));
    store.runMainLoop();
    EXPECT_EQ(rider->firstName(), "Again");
    EXPECT_EQ(updates().back()["firstName"], "Again");
}

TEST_F(ProfileViewTest, CancelPutsTheStoredValuesBackAndLeavesEditMode)
{
    appear();
    // Read from the fields after a download, so cancelling is compared with what the screen showed
    // before the edit.
    const auto name = view->firstname.get();
    const auto weight = view->weight.get();
    view->editButton();
    view->firstname = "Someone else";
    view->weight = Measurement{99'000, Foundation::Units::grams()};
    view->showSheet(ProfileSheets::weight);
    view->cancelEditing();
    EXPECT_EQ(view->firstname.get(), name);
    EXPECT_EQ(view->weight.get(), weight);
    EXPECT_FALSE(view->isEditing.get());
    EXPECT_FALSE(view->sheet.get()) << "the rider closed the screen's edit mid-sheet";
    EXPECT_TRUE(updates().empty());
}

TEST_F(ProfileViewTest, SignOutRunsTheSessionsSignOutOnceAndMarksSignedOutOnlyWhenItHasEnded)
{
    // The counting logout adds one for each call that reaches it, so the view itself must swallow
    // the second press.
    view->signOut();
    view->signOut();
    EXPECT_EQ(logout->count, 1) << "pressed twice, signed out once";
    EXPECT_EQ(notLogged, 0) << "the signed-in screens stay until the sign-out has ended";
    // The sign-out ends when the test says so. This makes the gap visible between asking for it
    // and leaving the signed-in screens.
    logout->ended.send(VexloDomain::LogoutOutcome{});
    EXPECT_EQ(notLogged, 1);
}

TEST_F(ProfileViewTest, TheDeleteAccountConfirmationSendsOneEventPerStep)
{
    view->askDeleteAccount();
    EXPECT_TRUE(view->showAlertDeleteAccount.get());
    EXPECT_EQ(events, std::vector<std::string>{"SHOW_ALERT_DELETE_ACCOUNT"});
    view->closeDeleteAccountAlert(); // cancel
    EXPECT_FALSE(view->showAlertDeleteAccount.get());
    EXPECT_EQ(events.size(), 1U);
    EXPECT_TRUE(opened.empty());

    view->askDeleteAccount();
    // The alert is built while the question is open, and its action runs after it has closed. The
    // action must therefore not depend on the question still being shown.
    const auto alert = view->deleteAccountAlert();
    view->closeDeleteAccountAlert();
    VexloComponents::AlertsBuilder<DeleteAccountAlert>::secondaryButton(alert)->action();
    // Two questions were asked and one was confirmed: two show events, then one for opening the
    // page. Cancelling the first added none.
    EXPECT_EQ(events, (std::vector<std::string>{"SHOW_ALERT_DELETE_ACCOUNT", "SHOW_ALERT_DELETE_ACCOUNT",
                                                "OPEN_URL_DELETE_ACCOUNT"}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://vexlo.example/delete-account"});
    EXPECT_TRUE(rider->logged()) << "the rider stays signed in";
    EXPECT_EQ(notLogged, 0);
}

TEST_F(ProfileViewTest, WithoutADeletionPageTheConfirmationSaysSoInsteadOfSeemingDone)
{
    // Built separately because the fixture's view has a deletion page; this one has none, and
    // confirming must give a message instead of opening anything.
    auto unconfigured = ProfileView::make({.userService = counting,
                                           .context = store.main,
                                           .setNotLogged = [] {},
                                           .sendEvent = [](const VexloAnalytics::EventAnalytics&) {},
                                           .openInBrowser = [this](const std::string& url) { opened.push_back(url); },
                                           .deleteAccountURL = std::nullopt,
                                           .isAfterToday = [](Foundation::Date) { return false; }},
                                          store.scheduler);
    unconfigured->askDeleteAccount();
    VexloComponents::AlertsBuilder<DeleteAccountAlert>::secondaryButton(unconfigured->deleteAccountAlert())->action();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(unconfigured->messageError.get(), "profile_delete_account_unavailable");
}

TEST_F(ProfileViewTest, SheetsWriteTheCopyAndReopenFromIt)
{
    appear();
    view->editButton();
    view->showSheet(ProfileSheets::ftp);
    // The field works on the view's copy through a binding, so 321 shows up in the view at once
    // while the stored record keeps its old figure.
    auto ftp = view->ftpField();
    ftp.appear();
    ftp.setWholeWatts(321);
    view->sheetClosed();
    EXPECT_FALSE(view->sheet.get());
    EXPECT_EQ(view->UPF.get().value, 321);
    EXPECT_NE(rider->ftp(), 321.0F) << "the record waits for the save";
    // A new field is made for the second opening, so reading 321 back shows the value came from
    // the view's copy and not from the earlier field.
    view->showSheet(ProfileSheets::ftp);
    EXPECT_EQ(view->ftpField().wholeWatts(), 321) << "reopened from the changed value";
}

} // namespace
} // namespace VexloProfile
