/*
 * Checks the values alerts are made from, without a presenter: the basic error with its texts and
 * button, the conversion of client errors into it, the choice of buttons for a platform alert, and
 * the records of the activity and session prompts. Most tests are tables whose rows are built and
 * compared field by field. Callbacks write to a list or a shared counter, which shows when they
 * run and how long they are kept.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/BasicAlertError.h"
#include "Components/PlatformAlert.h"
#include "Components/VEXLODezedozAlerts.h"
#include "VexloHttpFetcher/Error.h"

namespace VexloComponents {
namespace {

using Builder = AlertsBuilder<BasicAlertError>;

TEST(BasicAlertErrorTest, EachCaseHasItsRawValueTitleMessageAndOneOkButton)
{
    struct Row {
        BasicAlertError error;
        int raw;
        std::string message;
    };
    // The raw values are not consecutive: 0, 1 and then 4.
    const Row rows[] = {
        {BasicAlertError::genericError, 0, "error_unknown"},
        {BasicAlertError::noReachability, 1, "connection.error.message"},
        {BasicAlertError::noLocation, 4, "location.disabled.info.alert"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(rawValue(row.error), row.raw);
        // Reading a raw number back gives an optional, because not every number has a case.
        EXPECT_EQ(basicAlertError(row.raw), row.error);
        EXPECT_EQ(Builder::title(row.error), "Ups!");
        EXPECT_EQ(Builder::message(row.error), row.message);
        const auto primary = Builder::primaryButton(row.error);
        ASSERT_TRUE(primary.has_value());
        EXPECT_EQ(primary->label, "Ok!");
        EXPECT_EQ(primary->role, AlertButton::Role::defaultRole);
        // Stops the test before the call below if no action is set.
        ASSERT_TRUE(primary->action);
        primary->action(); // does nothing: the button only closes the alert
        EXPECT_FALSE(Builder::secondaryButton(row.error).has_value());
    }
    // 2 and 3 fall in the gap between the cases, 5 lies above the last and -1 below the first;
    // none may be rounded to a neighbour.
    for (const int raw : {2, 3, 5, -1}) {
        EXPECT_EQ(basicAlertError(raw), std::nullopt) << raw;
    }
}

TEST(BasicAlertErrorTest, NoValueEqualsItselfYetEqualCasesHashAlike)
{
    const auto error = BasicAlertError::genericError;
    EXPECT_FALSE(sameAlert(error, error));
    // Each call gives a new id, so an id has to be kept by whoever needs to recognise the alert
    // later; asking again does not find it.
    EXPECT_NE(Builder::id(error), Builder::id(error));
    // The hash follows the case and not the id, so it stays the same from call to call although
    // the ids differ.
    EXPECT_EQ(std::hash<BasicAlertError>{}(error), std::hash<BasicAlertError>{}(BasicAlertError::genericError));
}

TEST(BasicAlertErrorTest, OnlyTheClientsNoReachabilityIsReadAsNoReachability)
{
    using VexloHttpFetcher::ClientError;
    EXPECT_EQ(basicAlertError(ClientError::noReachability()), BasicAlertError::noReachability);
    // Other client errors fall back to the generic case, so their own details, such as the status
    // 500, do not reach the alert.
    EXPECT_EQ(basicAlertError(ClientError::badStatus(500, "server")), BasicAlertError::genericError);
    EXPECT_EQ(basicAlertError(ClientError::couldNotDecodeJSON()), BasicAlertError::genericError);
    EXPECT_EQ(basicAlertError(ClientError::badRefreshToken()), BasicAlertError::genericError);
    // Held inside the client's error type, and errors of any other type.
    EXPECT_EQ(basicAlertError(VexloHttpFetcher::Error(ClientError::noReachability())), BasicAlertError::noReachability);
    EXPECT_EQ(basicAlertError(VexloHttpFetcher::Error(ClientError::badRefreshToken())), BasicAlertError::genericError);
    // Even a value that is no error type at all is accepted and read as the generic case.
    EXPECT_EQ(basicAlertError(std::string("anything")), BasicAlertError::genericError);
}

TEST(PlatformAlertTest, TheButtonsShownFollowWhichOfTheTwoArePresent)
{
    const AlertButton first{"first", AlertButton::Role::destructive, {}};
    const AlertButton second{"second", AlertButton::Role::cancel, {}};
    struct Row {
        std::optional<AlertButton> primary;
        std::optional<AlertButton> secondary;
        std::vector<std::string> labels;
    };
    // The primary button decides: without it a lone secondary is dropped and the default "Ok"
    // takes its place, so an alert always has a button to close it with.
    const Row rows[] = {
        {first, second, {"first", "second"}},
        {first, std::nullopt, {"first"}},
        {std::nullopt, std::nullopt, {"Ok"}},
        {std::nullopt, second, {"Ok"}},
    };
    for (const auto& row : rows) {
        const auto alert = PlatformAlert::make("title", "message", row.primary, row.secondary);
        EXPECT_EQ(alert.title, "title");
        EXPECT_EQ(alert.message, "message");
        std::vector<std::string> labels;
        for (const auto& button : alert.buttons) {
            labels.push_back(button.label);
        }
        EXPECT_EQ(labels, row.labels);
    }
    // The primary comes first and keeps its role; the labels compared above would not show a lost
    // role.
    EXPECT_EQ(PlatformAlert::make("t", "m", first, second).buttons[0].role, AlertButton::Role::destructive);
}

TEST(VEXLODezedozAlertsTest, EachCaseBuildsItsRecordWithASolidAndAnOutlinedButton)
{
    struct Row {
        VEXLODezedozAlerts alert;
        int id;
        std::string title;
        std::string message;
        std::string first;
        std::string second;
    };
    // Both callbacks write to one list, so swapped buttons would show as a wrong order.
    std::vector<std::string> ran;
    const auto first = [&ran] { ran.emplace_back("first"); };
    const auto second = [&ran] { ran.emplace_back("second"); };
    // Each row pairs a case with its id, from 0 to 3, its text keys and its two button titles, the
    // first callback's button before the second's.
    const Row rows[] = {
        {VEXLODezedozAlerts::removeActivity(first, second), 0, "activity_alert_delete_title",
         "activity_alert_delete_msg", "activity_alert_delete_first_action", "activity_alert_delete_second_action"},
        {VEXLODezedozAlerts::endInGame(first, second), 1, "PLAYER.ALERT.ENDSESSION.TITLE",
         "PLAYER.ALERT.ENDSESSION.MSG", "PLAYER.BTN.CLOSE.TEXT", "player_continue_inGame"},
        {VEXLODezedozAlerts::endInGameWithoutSave(first, second), 2, "PLAYER.ALERT.ENDSESSION.TITLE",
         "player_close_5_min_text", "player_close_without_saving", "player_continue_inGame"},
        {VEXLODezedozAlerts::detailActivityNotFound(first, second), 3, "Ups!", "error_unknown",
         "activity_alert_delete_title", "No"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.alert.id(), row.id);
        const auto model = row.alert.alertModel();
        EXPECT_TRUE(ran.empty()) << "building the record runs no callback";
        EXPECT_EQ(model.title, row.title);
        // The record's id is its title, unlike the case's own number.
        EXPECT_EQ(model.id(), row.title);
        EXPECT_EQ(model.descriptionText, row.message);
        ASSERT_EQ(model.buttons.size(), 2U);
        EXPECT_EQ(model.buttons[0].title, row.first);
        // The look goes by position and not by case: the first button is solid and the second
        // outlined in all four.
        EXPECT_EQ(model.buttons[0].style, ButtonLookRef::solid("zone5", "white", "bodyL"));
        EXPECT_EQ(model.buttons[1].title, row.second);
        EXPECT_EQ(model.buttons[1].style, ButtonLookRef::plain(ButtonLookRef::Kind::outlineWhite));
        model.buttons[0].action();
        model.buttons[1].action();
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
        // Emptied for the next row, whose check that building runs no callback needs an empty
        // list.
        ran.clear();
    }
    // The two end-of-ride prompts share their title, and so their identity as records.
    const auto save = VEXLODezedozAlerts::endInGame({}, {}).alertModel();
    // Empty callbacks are enough here, as only the texts are compared and no button is pressed.
    const auto leave = VEXLODezedozAlerts::endInGameWithoutSave({}, {}).alertModel();
    EXPECT_EQ(save.id(), leave.id());
    EXPECT_NE(save.descriptionText, leave.descriptionText);
}

TEST(VEXLODezedozAlertsTest, TheCaseOwnsItsCallbacksAndReleasesThemWithTheLastCopy)
{
    auto captured = std::make_shared<int>(0);
    // A weak pointer watches the counter without keeping it alive, so it tells whether the
    // callbacks still hold it.
    std::weak_ptr<int> watch = captured;
    {
        auto alert = VEXLODezedozAlerts::removeActivity([captured] { ++*captured; }, [] {});
        // Drops the test's own share, leaving the counter to the copies of the callback. The step
        // from 0 to 1 below then proves that the alert or its record kept it alive.
        captured.reset();
        auto model = alert.alertModel();
        model.buttons[0].action();
        EXPECT_EQ(*watch.lock(), 1);
    }
    // Both the case and its record have left the scope; a callback kept anywhere else would still
    // hold the counter and fail this.
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace VexloComponents
