/*
 * Exercises the queue that shows one alert at a time, and the two bindings that drive it from
 * observable state. Presenting gives a handle, and pressing, dismissing, withdrawing and replacing
 * all name their alert by it, so a late click cannot reach the alert that followed. One binding
 * follows a flag and the other an optional value; state changes raise or remove the alert, and
 * closing it writes the state back. Button actions write to a log, which shows both what ran and
 * in which order.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/AlertPresenter.h"
#include "Components/AlertTypeOne.h"
#include "Components/AlertTypeTwo.h"
#include "Components/BasicAlertError.h"

namespace VexloComponents {

/// A prompt with a fixed identity and two buttons that write what was pressed.
struct TestPrompt {
    Foundation::Uuid id;
    std::string title;
    // Not owned: the list has to outlive the prompt and any alert built from it.
    std::vector<std::string>* pressed;
};

// Specialised in the library's own namespace, outside the unnamed one, as the language requires,
// and before the first binding over the prompt is instantiated.
template <>
struct AlertsBuilder<TestPrompt> {
    static Foundation::Uuid id(const TestPrompt& prompt) { return prompt.id; }
    static std::string title(const TestPrompt& prompt) { return prompt.title; }
    static std::string message(const TestPrompt& /*prompt*/) { return "message"; }
    static std::optional<AlertButton> primaryButton(const TestPrompt& prompt)
    {
        // Captures the list's pointer and not the prompt, so the action stays valid after the
        // prompt it was built from is gone.
        return AlertButton{"yes", AlertButton::Role::destructive, [p = prompt.pressed] { p->emplace_back("yes"); }};
    }
    static std::optional<AlertButton> secondaryButton(const TestPrompt& prompt)
    {
        return AlertButton{"no", AlertButton::Role::cancel, [p = prompt.pressed] { p->emplace_back("no"); }};
    }
};

namespace {

// Button 0 logs the title with ":a" and button 1 with ":b". The title is copied into each action,
// but the log is held by reference and must outlive the alert.
PlatformAlert alertWith(const std::string& title, std::vector<std::string>& log)
{
    return PlatformAlert::make(title, "m", AlertButton{"a", {}, [&log, title] { log.push_back(title + ":a"); }},
                               AlertButton{"b", {}, [&log, title] { log.push_back(title + ":b"); }});
}

std::string shownTitle(const AlertPresenter& presenter)
{
    return presenter.current() ? presenter.current()->title : std::string("none");
}

TEST(AlertPresenterTest, OneAlertAtATimeTheNextWaitsAndEachButtonActsOnce)
{
    std::vector<std::string> log;
    int changes = 0;
    AlertPresenter presenter([&changes] { ++changes; });
    EXPECT_EQ(shownTitle(presenter), "none");

    std::vector<std::string> closed;
    // Writes to the shared log as well as its own list, so that the order of closing and action
    // can be compared.
    const auto first = presenter.present(alertWith("first", log), [&closed, &log] {
        closed.emplace_back("first");
        log.emplace_back("first closed");
    });
    const auto second = presenter.present(alertWith("second", log), [&closed] { closed.emplace_back("second"); });
    EXPECT_EQ(shownTitle(presenter), "first");
    EXPECT_EQ(presenter.waiting(), 1U);
    EXPECT_EQ(changes, 1) << "a waiting alert changes nothing on screen";

    // Neither press may do anything: the handle has to be that of the alert on screen, and the
    // button index has to exist.
    presenter.press(second, 0); // not on screen yet
    presenter.press(first, 7);  // no such button
    EXPECT_TRUE(log.empty());

    presenter.press(first, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first closed", "first:b"})) << "closed first, then the action";
    EXPECT_EQ(shownTitle(presenter), "second");
    presenter.press(first, 1); // a second click on the gone alert presses nothing on the next one
    EXPECT_EQ(log.size(), 2U);

    presenter.dismiss(second); // Escape: closes without an action
    EXPECT_EQ(log.size(), 2U);
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(shownTitle(presenter), "none");
    // One change for each new state of the screen: the first alert, the second in its place, then
    // none. The ignored presses add nothing.
    EXPECT_EQ(changes, 3);
}

TEST(AlertPresenterTest, AWithdrawnAlertLeavesScreenOrQueueAndRunsNothing)
{
    std::vector<std::string> log;
    AlertPresenter presenter;
    bool closedRan = false;
    const auto first = presenter.present(alertWith("first", log), [&closedRan] { closedRan = true; });
    const auto second = presenter.present(alertWith("second", log));
    const auto third = presenter.present(alertWith("third", log));
    // Taking out a waiting alert leaves the one on screen alone; of the two waiting, only the
    // third remains.
    presenter.withdraw(second);
    EXPECT_EQ(presenter.waiting(), 1U);
    // Withdrawing the shown alert brings up the next, but unlike a press or a dismissal it does
    // not run the closing callback.
    presenter.withdraw(first);
    EXPECT_FALSE(closedRan);
    EXPECT_EQ(shownTitle(presenter), "third");
    // Replacing keeps the handle and swaps the content. For a handle already gone it returns false
    // and shows nothing.
    EXPECT_TRUE(presenter.replace(third, alertWith("third again", log)));
    EXPECT_EQ(shownTitle(presenter), "third again");
    EXPECT_FALSE(presenter.replace(first, alertWith("gone", log)));
    presenter.withdraw(first); // twice: nothing
    EXPECT_TRUE(log.empty());
}

TEST(AlertPresenterTest, AnAlertRaisedByAnActionQueuesBehindThoseWaiting)
{
    std::vector<std::string> log;
    AlertPresenter presenter;
    // The action calls back into the presenter in the middle of a press, so the presenter must be
    // in a consistent state before it runs an action.
    const auto first = presenter.present(PlatformAlert::make(
        "first", "m", AlertButton{"a", {}, [&] { presenter.present(alertWith("raised", log)); }}, std::nullopt));
    presenter.present(alertWith("waiting", log));
    // The waiting alert takes the screen, and the raised one is then the single alert in the
    // queue.
    presenter.press(first, 0);
    EXPECT_EQ(shownTitle(presenter), "waiting");
    EXPECT_EQ(presenter.waiting(), 1U);
}

TEST(AlertTypeOneTest, TheFlagRaisesTheAlertAndAnyButtonOrDismissalWritesItBack)
{
    std::vector<std::string> pressed;
    AlertPresenter presenter;
    Reactive::Published<bool> isPresented(false);
    AlertTypeOne<TestPrompt> alert(presenter, isPresented, TestPrompt{Foundation::Uuid::random(), "delete", &pressed});
    EXPECT_EQ(shownTitle(presenter), "none");

    isPresented = true;
    EXPECT_EQ(shownTitle(presenter), "delete");
    ASSERT_EQ(presenter.current()->buttons.size(), 2U);
    // The press both runs the button and resets the flag. Without the reset, setting the flag to
    // true again would be no change to react to.
    presenter.press(*presenter.currentHandle(), 0);
    EXPECT_FALSE(isPresented.get());
    EXPECT_EQ(pressed, std::vector<std::string>{"yes"});
    EXPECT_EQ(shownTitle(presenter), "none");

    isPresented = true;
    presenter.dismiss(*presenter.currentHandle());
    EXPECT_FALSE(isPresented.get());
    EXPECT_EQ(pressed.size(), 1U) << "a dismissal runs no button";

    isPresented = true;
    // The other direction: clearing the flag removes the alert, and no button runs.
    isPresented = false; // the screen takes it back
    EXPECT_EQ(shownTitle(presenter), "none");
    EXPECT_EQ(pressed.size(), 1U);
}

TEST(AlertTypeOneTest, AFlagAlreadyTrueShowsAtOnceAndTheAlertGoesWithItsScreen)
{
    std::vector<std::string> pressed;
    AlertPresenter presenter;
    Reactive::Published<bool> isPresented(true);
    {
        // The flag never changes here, so the binding has to read its starting value. It is also
        // still true when the scope ends, so it is the binding's destruction that removes the
        // alert.
        AlertTypeOne<TestPrompt> alert(presenter, isPresented, TestPrompt{Foundation::Uuid::random(), "a", &pressed});
        EXPECT_EQ(shownTitle(presenter), "a");
    }
    EXPECT_EQ(shownTitle(presenter), "none");
}

TEST(AlertTypeTwoTest, TheHeldValueShowsAndAnotherIdentityTakesItsPlace)
{
    std::vector<std::string> pressed;
    AlertPresenter presenter;
    Reactive::Published<std::optional<TestPrompt>> typeOfAlert(std::nullopt);
    AlertTypeTwo<TestPrompt> alert(presenter, typeOfAlert);
    EXPECT_EQ(shownTitle(presenter), "none");

    const TestPrompt one{Foundation::Uuid::random(), "one", &pressed};
    typeOfAlert = one;
    const auto handle = presenter.currentHandle();
    // Identity decides, not content: with the same id the new title is not picked up, and the
    // alert on screen stays as it was.
    typeOfAlert = TestPrompt{one.id, "same id, new title", &pressed};
    EXPECT_EQ(shownTitle(presenter), "one") << "the same identity is the same alert";
    typeOfAlert = TestPrompt{Foundation::Uuid::random(), "two", &pressed};
    EXPECT_EQ(shownTitle(presenter), "two");
    // The same handle shows that the second prompt replaced the first where it stood, instead of
    // closing it and queueing anew.
    EXPECT_EQ(presenter.currentHandle(), handle) << "in the place of the first";

    presenter.press(*presenter.currentHandle(), 1);
    // Comparing with nullopt needs no equality on the prompt, which has none.
    EXPECT_EQ(typeOfAlert.get(), std::nullopt);
    EXPECT_EQ(pressed, std::vector<std::string>{"no"});

    // A prompt shown before can be shown again once the slot was emptied. Emptying it from outside
    // takes the alert down without a button, so the list keeps its one entry.
    typeOfAlert = one;
    typeOfAlert = std::nullopt;
    EXPECT_EQ(shownTitle(presenter), "none");
    EXPECT_EQ(pressed.size(), 1U);
}

TEST(AlertTypeTwoTest, AGenericErrorShowsItsOkButtonAndClearsTheSlotWhenPressed)
{
    AlertPresenter presenter;
    Reactive::Published<std::optional<BasicAlertError>> slot(std::nullopt);
    AlertTypeTwo<BasicAlertError> alert(presenter, slot);
    // The library's own builder for this error is used here, so the binding is also checked with a
    // single button and no secondary one.
    slot = BasicAlertError::noReachability;
    ASSERT_NE(presenter.current(), nullptr);
    EXPECT_EQ(presenter.current()->message, "connection.error.message");
    ASSERT_EQ(presenter.current()->buttons.size(), 1U);
    EXPECT_EQ(presenter.current()->buttons[0].label, "Ok!");
    presenter.press(*presenter.currentHandle(), 0);
    EXPECT_EQ(slot.get(), std::nullopt);
    EXPECT_EQ(presenter.current(), nullptr);
}

} // namespace
} // namespace VexloComponents
