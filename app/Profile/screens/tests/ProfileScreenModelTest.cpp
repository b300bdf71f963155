/*
 * Drives the profile screen's models through their public calls and checks what reaches the
 * profile copy, the row texts and the change signals. Queued work runs when the test drains a
 * virtual scheduler, so an action is followed by a drain and then by the expectations. The sheet,
 * alert and birthday tests share a screen over a profile without a service. The avatar tests add a
 * store, a rider and a second scheduler as the pool, and drain main, pool and main again to follow
 * a picture through.
 */
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include "Calendar/Calendar.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/DownloadImage.h"
#include "Domain/UserService.h"
#include "Profile/ProfileView.h"
#include "ProfileHeaderModel.h"
#include "ProfileScreenModel.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/URLSession.h"
#include "WeightSelectorModel.h"
#include "support/StoreFixture.h"

namespace VexloProfile {
namespace {

using Foundation::Measurement;

/// The screen model over a profile copy without a service: what the sheets write and what the
/// rows then read.
class ProfileScreenModelTest : public ::testing::Test {
protected:
    // The watts carry a fraction so that a cut value (250) can be told from the stored one
    // (250.9). The drain lets the screen, already built over the view by then, take in the three
    // writes.
    void SetUp() override
    {
        view->weight = Measurement{70'000, Foundation::Units::grams()};
        view->UPF = Measurement{250.9, Foundation::Units::watts()};
        view->fcMax = Measurement{185, Foundation::Units::framesPerSecond()};
        main.runUntilIdle();
    }

    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<ProfileView> view = ProfileView::make({}, main);
    ProfileScreenModel screen{view, {}, main};
};

TEST_F(ProfileScreenModelTest, RowsShowTheCopyWithTheirUnits)
{
    EXPECT_EQ(screen.weightRowText(), "70 kg");
    EXPECT_EQ(screen.ftpRowText(), "250.9 W");
    EXPECT_EQ(screen.fcMaxRowText(), "185.0 PPM");
    // The row keeps the fraction, while the whole watts are cut and not rounded: 250.9 gives 250,
    // where rounding would give 251.
    EXPECT_EQ(screen.ftpWholeWatts(), 250);
    EXPECT_EQ(screen.sheet(), ProfileScreenModel::NoSheet);
    EXPECT_EQ(screen.weightSelector(), nullptr);
}

TEST_F(ProfileScreenModelTest, TheWeightSheetWritesPoundsBackInGramsWhenItCloses)
{
    QSignalSpy sheets(&screen, &ProfileScreenModel::sheetChanged);
    screen.showSheet(ProfileScreenModel::Weight);
    main.runUntilIdle();
    EXPECT_EQ(screen.sheet(), ProfileScreenModel::Weight);
    ASSERT_NE(screen.weightSelector(), nullptr);
    // The switch adds half a kilogram and cuts: 70.5 / 0.45359237 is 155.4, so 155, where 70 kg
    // alone would give 154. The limits are the whole numbers nearest to 40 and 120 kg, which are
    // 88.18 and 264.55 lb.
    screen.weightSelector()->setSelectionUnit(1);
    main.runUntilIdle();
    EXPECT_EQ(screen.weightSelector()->selectionWeight(), 155);
    EXPECT_EQ(screen.weightSelector()->rangeLower(), 88);
    EXPECT_EQ(screen.weightSelector()->rangeUpper(), 265);
    EXPECT_EQ(view->weight.get().value, 70'000) << "nothing written while the popup is up";

    // Closing is what runs the write-back: the profile gets 155 lb as 70306.81735 g along with the
    // unit, and the row then reads in pounds.
    screen.sheetClosed();
    main.runUntilIdle();
    EXPECT_EQ(screen.sheet(), ProfileScreenModel::NoSheet);
    EXPECT_DOUBLE_EQ(view->weight.get().value, 155 * 453.59237);
    EXPECT_EQ(view->unitMass.get(), Foundation::Units::poundsMass());
    EXPECT_EQ(screen.weightRowText(), "155 lb");
    EXPECT_EQ(sheets.count(), 2);
}

// The unit picker: its two segments, the selection it starts on, and what a pick announces (each
// changed property once, after the chains ran, and nothing for the segment already selected).
TEST(WeightUnitPickerTest, TheSegmentsStartOnTheBoundUnitAndAPickAnnouncesEachChangeOnce)
{
    // The start fields are what the selector shows after its first drain, the later ones what it
    // shows after the pick. Weights and limits are in the unit shown at that moment, whatever unit
    // the weight was handed in with.
    struct Case {
        const char* name;
        Measurement weight;
        Foundation::Unit unit;
        int startUnit;
        int startWeight;
        int pick;
        int pickedWeight;
        int lower;
        int upper;
        int announcements; // of the four properties, after the pick
    };
    const Case cases[] = {
        {"kilograms to pounds",
         {70'000, Foundation::Units::grams()},
         Foundation::Units::kilograms(),
         0,
         70,
         1,
         155,
         88,
         265,
         4},
        {"pounds to kilograms",
         {88, Foundation::Units::poundsMass()},
         Foundation::Units::poundsMass(),
         1,
         88,
         0,
         40,
         40,
         120,
         4},
        {"the selected segment again",
         {71'000, Foundation::Units::grams()},
         Foundation::Units::kilograms(),
         0,
         71,
         0,
         71,
         40,
         120,
         0},
        // Any unit but kilograms counts as pounds: the first delivery converts into them.
        {"grams count as pounds",
         {71'000, Foundation::Units::grams()},
         Foundation::Units::grams(),
         1,
         156,
         1,
         156,
         88,
         265,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scheduler of its own for each case, so no work queued by one case runs in the next.
        Dispatch::VirtualTimeScheduler main;
        WeightSelectorModel selector(c.weight, c.unit, {}, main);
        // The first delivery has to be over before the spies exist. In the grams case it already
        // turns 71000 g into 156 lb (156.53 cut), and its signals would otherwise be counted as
        // the pick's.
        main.runUntilIdle();
        EXPECT_EQ(selector.kilogramLabel(), "kg");
        EXPECT_EQ(selector.poundLabel(), "lb");
        EXPECT_EQ(selector.selectionUnit(), c.startUnit);
        EXPECT_EQ(selector.selectionWeight(), c.startWeight);

        QSignalSpy units(&selector, &WeightSelectorModel::selectionUnitChanged);
        QSignalSpy weights(&selector, &WeightSelectorModel::selectionWeightChanged);
        QSignalSpy lowers(&selector, &WeightSelectorModel::rangeLowerChanged);
        QSignalSpy uppers(&selector, &WeightSelectorModel::rangeUpperChanged);
        selector.setSelectionUnit(c.pick);
        main.runUntilIdle();
        EXPECT_EQ(selector.selectionUnit(), c.pick);
        EXPECT_EQ(selector.selectionWeight(), c.pickedWeight);
        EXPECT_EQ(selector.rangeLower(), c.lower);
        EXPECT_EQ(selector.rangeUpper(), c.upper);
        // With these two held to one signal at most, a total of 4 leaves two for the limits; a
        // total of 0 means the repeated segment announced nothing.
        EXPECT_LE(units.count(), 1);
        EXPECT_LE(weights.count(), 1);
        EXPECT_EQ(units.count() + weights.count() + lowers.count() + uppers.count(), c.announcements);
    }
}

// The confirmation is the screen's standard alert: its flag raises it, its delete button opens
// the deletion page (here none is configured, which is said), a dismissal only lowers the flag.
TEST_F(ProfileScreenModelTest, TheDeleteAccountConfirmationIsTheStandardAlertOfItsFlag)
{
    auto& alerts = *screen.alerts();
    EXPECT_FALSE(alerts.presented());
    screen.askDeleteAccount();
    main.runUntilIdle();
    ASSERT_TRUE(alerts.presented());
    EXPECT_EQ(alerts.titleKey(), QStringLiteral("profile_delete_account_alert_title"));
    ASSERT_EQ(alerts.buttons().size(), 2);
    EXPECT_EQ(alerts.buttons().at(1).label, QStringLiteral("profile_delete_account_alert_button_delete"));
    // Index 1 is the delete button checked above, and the id names the alert being answered. The
    // profile was made without a deletion URL, so the press ends in the unavailable message
    // instead of a page.
    alerts.press(alerts.alertId(), 1);
    main.runUntilIdle();
    EXPECT_FALSE(alerts.presented());
    EXPECT_FALSE(view->showAlertDeleteAccount.get());
    EXPECT_EQ(view->messageError.get(), "profile_delete_account_unavailable");

    screen.askDeleteAccount();
    main.runUntilIdle();
    ASSERT_TRUE(alerts.presented());
    alerts.dismiss(alerts.alertId());
    main.runUntilIdle();
    EXPECT_FALSE(alerts.presented());
    EXPECT_FALSE(view->showAlertDeleteAccount.get());

    // The flag lowered from the screen (it went) takes the alert back.
    screen.askDeleteAccount();
    main.runUntilIdle();
    screen.closeDeleteAccountAlert();
    main.runUntilIdle();
    EXPECT_FALSE(alerts.presented());
}

TEST_F(ProfileScreenModelTest, TheNumericSheetsWriteWholeNumbersUpToTheirLastRow)
{
    screen.showSheet(ProfileScreenModel::Ftp);
    main.runUntilIdle();
    screen.ftpAppeared();
    screen.setFtpWholeWatts(1000);
    screen.sheetClosed();
    // The second sheet opens with no drain after the first one closed, so the 1000 W must survive
    // a close and an opening within the same turn.
    screen.showSheet(ProfileScreenModel::FcMax);
    screen.setFcMaxWhole(240);
    screen.sheetClosed();
    main.runUntilIdle();
    EXPECT_EQ(screen.ftpRowText(), "1000.0 W");
    EXPECT_EQ(screen.fcMaxRowText(), "240.0 PPM");
    EXPECT_EQ(view->fcMax.get().unit, Foundation::Units::framesPerSecond());
}

/// The row of the day grid that shows `day` of the shown month.
int dayRow(VexloCalendar::CustomCalendarModel& picker, int day)
{
    // Blank cells take up rows too, so a day's row can't be worked out from its number alone and
    // is searched by its text.
    const auto& cells = picker.days()->cells();
    for (std::size_t row = 0; row < cells.size(); ++row) {
        if (!cells[row].blank && cells[row].text == QString::number(day)) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

TEST_F(ProfileScreenModelTest, TheBirthDatePickerWritesTheCopyAndEachOpeningStartsOnTheDayGrid)
{
    // The picker works in the rider's calendar; the dates are read back in the same one.
    const auto calendar = VexloCalendar::Calendar::current();
    const auto components = [&] {
        return calendar.components(std::chrono::floor<std::chrono::milliseconds>(view->birthday.get()));
    };
    // 1992 is a leap year and January has 31 days, which makes the step to February below one
    // where the day can't be kept.
    view->birthday = Foundation::Date{calendar.date(1992, 1, 31).value()};
    main.runUntilIdle();
    auto* first = screen.birthdayCalendar();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->headerYear(), "1992");

    first->toggleMonthYearEditor();
    // Months count from 0 here, so 1 is February. The 31st is held to the month's last day, the
    // 29th, a Saturday, which the calendar numbers 7 counting from Sunday as 1.
    first->pickMonth(1);
    main.runUntilIdle();
    EXPECT_EQ(components(), (VexloCalendar::DateComponents{1992, 2, 29, 7}))
        << "31 January to February stays in February";
    EXPECT_TRUE(first->showMonthYearEditor());

    QSignalSpy pickers(&screen, &ProfileScreenModel::birthdayCalendarChanged);
    screen.openBirthdayCalendar();
    // Opening builds a new picker, so first is not read after this point, merely compared by
    // address.
    auto* second = screen.birthdayCalendar();
    EXPECT_EQ(pickers.count(), 1);
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->showMonthYearEditor()) << "a new picker opens on the day grid";
    second->pressDay(dayRow(*second, 15));
    main.runUntilIdle();
    EXPECT_EQ(components(), (VexloCalendar::DateComponents{1992, 2, 15, 7}));
    EXPECT_FALSE(screen.isEditing()) << "a pick only writes the date";

    // Written past the picker, straight to the view: the open picker has to follow the copy, not
    // just feed it.
    view->birthday = Foundation::Date{calendar.date(1985, 7, 4).value()};
    main.runUntilIdle();
    EXPECT_EQ(second->headerYear(), "1985") << "a date changed elsewhere shows";
}

/// The stored rider, as the profile reads it through its user service.
struct StoredRider final : VexloDomain::UserServiceType {
    explicit StoredRider(std::shared_ptr<VexloContainer::User> rider) : rider(std::move(rider)) {}
    std::shared_ptr<VexloContainer::User> user() const override { return rider; }
    void setUser(std::shared_ptr<VexloContainer::User> user) override { rider = std::move(user); }
    void logout() override {}
    void getProfile() override {}
    void update(const std::shared_ptr<VexloContainer::ObjectContext>&,
                std::function<void(const std::expected<void, VexloDomain::ProfileError>&)>) override
    {}
    std::optional<Reactive::AnyPublisher<Reactive::Void, VexloDomain::ProfileError>> refreshTokenIfNeeded() override
    {
        return std::nullopt;
    }
    std::shared_ptr<VexloContainer::User> rider;
};

/// A 20 by 20 picture of one colour, as a download brings it.
std::string pngOf(QColor color)
{
    // RGB32 has no transparency, so a clear corner in the result can come from the cutting alone.
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && square.save(&buffer, "PNG") ? png.toStdString() : std::string();
}

/// The header's avatar: the rider's loader fed by hand, the cutting on a virtual pool.
class ProfileAvatarTest : public ::testing::Test {
protected:
    // The avatar URL is in place before appear(). The drains of main, pool and main again let that
    // load settle before a test feeds its own pictures. The final assertion keeps a test from
    // running with a null loader, which arrives() dereferences.
    void SetUp() override
    {
        rider->setAvatarURL("file:///riders/avatar.png"); // refused: the loader's bytes come from the test
        screen->appear();
        store.runMainLoop();
        pool.runUntilIdle();
        store.runMainLoop();
        ASSERT_NE(loader, nullptr);
    }

    // Assigning the image stands in for a finished download; the model learns of it when the main
    // loop next runs.
    void arrives(const std::string& bytes) { loader->image = VexloDomain::Picture::fromData(bytes); }

    // Order matters: rider is inserted into the store's context, screen takes the store's
    // scheduler and the pool, and its factory writes to loader, so these come before screen and
    // are destroyed after it.
    VexloContainer::testing::StoreFixture store;
    Dispatch::VirtualTimeScheduler pool;
    std::shared_ptr<VexloContainer::User> rider = store.main->insertNewObject<VexloContainer::User>();
    std::shared_ptr<VexloDomain::DownloadImage> loader;
    std::unique_ptr<ProfileScreenModel> screen = std::make_unique<ProfileScreenModel>(
        ProfileView::make({.userService = std::make_shared<StoredRider>(rider),
                           .context = store.main,
                           .setNotLogged = {},
                           .sendEvent = [](const auto&) {},
                           .openInBrowser = {},
                           .deleteAccountURL = std::nullopt,
                           .isAfterToday = {}},
                          store.scheduler),
        [this](std::string url) { return makeLoader(std::move(url)); }, store.scheduler, pool);

    std::shared_ptr<VexloDomain::DownloadImage> makeLoader(std::string url)
    {
        // Kept in loader as well as returned, so that the test feeds the very loader the model
        // watches. A second call replaces it.
        loader = std::make_shared<VexloDomain::DownloadImage>(
            std::nullopt, std::move(url), std::make_shared<VexloHttpFetcher::URLSession>(), store.scheduler);
        return loader;
    }
};

TEST_F(ProfileAvatarTest, TheDownloadedAvatarIsCutRoundOffTheMainQueueAndOnlyTheLatestShows)
{
    EXPECT_TRUE(screen->avatarSource().isEmpty()) << "the logo until a picture arrives";
    QSignalSpy changes(screen.get(), &ProfileScreenModel::avatarSourceChanged);

    arrives(pngOf(Qt::red));
    store.runMainLoop();
    EXPECT_TRUE(screen->avatarSource().isEmpty()) << "nothing decoded on the main queue";
    EXPECT_EQ(pool.pendingCount(), 1U);

    // A newer picture arrives while the first is being cut: the first never shows.
    arrives(pngOf(Qt::green));
    store.runMainLoop();
    pool.runUntilIdle();
    store.runMainLoop();
    ASSERT_TRUE(screen->avatarSource().startsWith("data:image/png;base64,"));
    // The prefix checked above is 22 characters long; the rest is the PNG in base64.
    const auto shown = QImage::fromData(QByteArray::fromBase64(screen->avatarSource().mid(22).toLatin1()));
    // Pixel (10, 10) is well inside the circle and keeps the colour; the corner (0, 0) falls
    // outside it.
    EXPECT_EQ(shown.pixelColor(10, 10).toRgb(), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0) << "cut round";
    EXPECT_EQ(changes.count(), 1);

    // The screen gone while its picture is being cut: nothing is delivered to it.
    arrives(pngOf(Qt::blue));
    store.runMainLoop();
    // The job is still in the pool when the screen goes. No expectation follows: the test is that
    // the job and the main loop can run to the end without the screen.
    screen.reset();
    pool.runUntilIdle();
    store.runMainLoop();
}

TEST_F(ProfileAvatarTest, TheHeaderAloneShowsTheStoredNamesAgainAfterASaveAndItsOwnAvatarCutRound)
{
    rider->setFirstName(std::string("Ana"));
    rider->setSurname(std::nullopt);
    rider->setUsername(std::string("ana.rides"));
    // makeLoader() replaces the fixture's loader, so arrives() now feeds this header and no longer
    // the screen.
    ProfileHeaderModel header(rider, makeLoader(*rider->avatarURL()), store.main, store.scheduler, pool);
    EXPECT_EQ(header.fullName(), "Ana ") << "a missing surname reads empty; the space stays";
    EXPECT_EQ(header.username(), "ana.rides");
    header.appear();
    store.runMainLoop();
    EXPECT_TRUE(header.avatarSource().isEmpty()) << "the logo: the load brought nothing";

    arrives(pngOf(Qt::blue));
    store.runMainLoop();
    EXPECT_TRUE(header.avatarSource().isEmpty()) << "nothing decoded on the main queue";
    pool.runUntilIdle();
    store.runMainLoop();
    const auto shown = QImage::fromData(QByteArray::fromBase64(header.avatarSource().mid(22).toLatin1()));
    EXPECT_EQ(shown.pixelColor(10, 10).toRgb(), QColor(Qt::blue));

    QSignalSpy names(&header, &ProfileHeaderModel::fullNameChanged);
    QSignalSpy usernames(&header, &ProfileHeaderModel::usernameChanged);
    rider->setFirstName(std::string("Eva"));
    ASSERT_TRUE(store.main->save());
    store.runMainLoop();
    EXPECT_EQ(names.count(), 1) << "a save of the stored rider is read again";
    EXPECT_EQ(usernames.count(), 0) << "only what changed is announced";
    EXPECT_EQ(header.fullName(), "Eva ");
}

} // namespace
} // namespace VexloProfile
