/*
 * Checks that tapping an alert button does its work in a later turn of the main queue: the shown
 * flag is flipped first, then the button's action runs. The virtual scheduler lets the test look
 * between the tap and that later turn.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/CustomAlertView.h"
#include "Dispatch/VirtualTimeScheduler.h"

namespace VexloComponents {
namespace {

TEST(CustomAlertViewTest, ATapClosesInALaterTurnAndThenRunsTheButtonsAction)
{
    Dispatch::VirtualTimeScheduler main;
    bool shown = true;
    std::vector<std::string> log;
    // Writes go to the same log as the button's action, so the log shows the order of the two.
    const Binding<bool> flag{[&shown] { return shown; },
                             [&shown, &log](const bool& value) {
                                 log.push_back(value ? "flag true" : "flag false");
                                 shown = value;
                             }};
    ModelCusstomAlertView model{
        "Hola",
        "Description of alert",
        {{"Título", [&log, &shown] { log.push_back(shown ? "action (shown)" : "action (closed)"); },
          ButtonLookRef::plain(ButtonLookRef::Kind::outlinePrimary)},
         {"quiet", {}, ButtonLookRef::plain(ButtonLookRef::Kind::outlineWhite)}}};
    auto view = std::make_unique<CustomAlertView>(model, flag, main);

    view->tap(0);
    EXPECT_TRUE(log.empty()) << "nothing happens within the tap";
    view.reset(); // the block does not need the view
    main.runUntilIdle();
    // The action logs "closed", which proves that the flag was already written when it ran.
    EXPECT_EQ(log, (std::vector<std::string>{"flag false", "action (closed)"}));

    // The flag is inverted, not cleared; a button without an action only flips it; a button the
    // record lacks does nothing.
    CustomAlertView again(model, flag, main);
    // The flag is false by now, so flipping it gives true. Index 2 is past the two buttons and
    // adds no second flip, which would have turned it false again.
    again.tap(1);
    again.tap(2);
    main.runUntilIdle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(log.back(), "flag true");
}

TEST(CustomAlertViewTest, ARecordWithoutButtonsHasNothingToTap)
{
    Dispatch::VirtualTimeScheduler main;
    bool shown = true;
    CustomAlertView view(ModelCusstomAlertView{"title", "message", {}},
                         Binding<bool>{[&shown] { return shown; }, [&shown](const bool& value) { shown = value; }},
                         main);
    view.tap(0);
    // A result of zero means that the tap queued no work at all.
    EXPECT_EQ(main.runUntilIdle(), 0U);
    EXPECT_TRUE(view.showAlertClose());
}

} // namespace
} // namespace VexloComponents
