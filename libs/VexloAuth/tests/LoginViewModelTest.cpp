/*
 * Drives the sign-in view model and the password reminder through AuthServiceTest's client and
 * container, and checks which alert comes out. The login helper subscribes to the loading flag,
 * starts the sign-in, runs the main loop until the flag falls back to false, and leaves the seen
 * values in m_loadingSeen for the test body. Refused input is told from a real request by that
 * sequence and by the count of token requests. The reminder tests wait on the alert, or on the use
 * case's own release, because their answers arrive through the main loop.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloAuth/LoginViewModel.h"
#include "VexloAuth/RememberPasswordUseCase.h"
#include "VexloAuth/UserIdPublished.h"
#include "support/AuthServiceTest.h"

using namespace VexloAuth;
using namespace VexloAuth::testing;
using Case = LoginAlertsBuilder::Case;

namespace {

// The login helper writes m_loadingSeen anew at each call, so a test must read it before it signs
// in again.
class LoginViewModelTest : public AuthServiceTest {
protected:
    // Runs the sign-in to its end (or to its refusal) and returns the alert it raised.
    std::optional<Case> login(LoginViewModel& model, const std::string& username, const std::string& password)
    {
        std::vector<bool> loading;
        // The subscription delivers the current value at once, so the list starts with one false
        // before anything is pressed. The token must stay alive until the wait is over, or later
        // values would go unrecorded.
        auto token = model.loading.publisher().sink([&](bool value) { loading.push_back(value); });
        model.login(username, password);
        // One entry means that only the initial value came and the input was refused on the spot.
        // With a request under way the list is already {false, true}, and the loop has to run
        // until a closing false is appended.
        if (loading.size() > 1) {
            EXPECT_TRUE(m_main.runUntil([&] { return loading.back() == false; }));
        }
        m_loadingSeen = loading;
        // An absent alert becomes nullopt, which lets the result be compared directly with
        // CheckRow::alert.
        return model.typeAlert.get() ? std::optional(model.typeAlert.get()->value()) : std::nullopt;
    }
    std::vector<bool> m_loadingSeen;
};

struct CheckRow {
    std::string username;
    std::string password;
    std::optional<Case> alert; // none: the checks pass and a request starts
};

} // namespace

TEST_F(LoginViewModelTest, ChecksRefuseBeforeAnyRequestAndPassWhatTheFormatsAllow)
{
    // The first row fails on both fields and still gets the e-mail alert, so the address is judged
    // before the password. The password rows show that 5 characters are too few, 31 are too many
    // and a line break is refused. A length of 30 passes in the next test.
    const std::vector<CheckRow> rows{
        {"", "", Case::loginEmailNotValidated},
        {"rider@", "rider-password", Case::loginEmailNotValidated},
        {"rider.vexlo.test", "rider-password", Case::loginEmailNotValidated},
        {"rider@vexlo.test", "12345", Case::loginPasswordNotValidated},
        {"rider@vexlo.test", std::string(31, 'p'), Case::loginPasswordNotValidated},
        {"rider@vexlo.test", "line\nbreak", Case::loginPasswordNotValidated},
    };
    for (const auto& row : rows) {
        // A fresh model for each row keeps an alert or loading value of the row before from being
        // taken for this one's.
        LoginViewModel model(*m_container);
        EXPECT_EQ(login(model, row.username, row.password), row.alert) << row.username << " / " << row.password;
        EXPECT_EQ(m_loadingSeen, std::vector<bool>{false}) << "a refused check never sets loading";
    }
    // Checked after the loop, so it covers the six refused rows together.
    EXPECT_TRUE(requestsTo(kTokenPath).empty());
}

TEST_F(LoginViewModelTest, EachOutcomeOfTheSignInBecomesItsAlert)
{
    // The accepted row stands last, so the identifier checked after the loop comes from it and no
    // later failure follows it.
    const std::vector<CheckRow> rows{
        // No start anchor: a prefix before a well-formed address passes the check.
        {" rider@vexlo.test", "rider-password", Case::loginFailCredentials},
        {"rider@vexlo.test", "wrong-password", Case::loginFailCredentials},
        {"rider@vexlo.test", std::string(30, 'p'), Case::loginFailCredentials},
        {"rider@vexlo.test", "rider-password", std::nullopt},
    };
    for (const auto& row : rows) {
        LoginViewModel model(*m_container);
        EXPECT_EQ(login(model, row.username, row.password), row.alert) << row.username << " / " << row.password;
        // The extra parentheses keep the commas inside the braces from being read by the macro as
        // argument separators.
        EXPECT_EQ(m_loadingSeen, (std::vector<bool>{false, true, false}));
    }
    // One token request for each of the four rows, which proves that the prefixed address and the
    // 30-character password really got past the checks.
    EXPECT_EQ(requestsTo(kTokenPath).size(), 4u);
    EXPECT_TRUE(UserIdPublished().get().has_value());
}

TEST_F(LoginViewModelTest, AServerFailureIsAGenericError)
{
    // A 500 on the token path must not be read as wrong credentials, although it answers the same
    // request that a wrong password does.
    addFault({{"path", kTokenPath}, {"status", 500}, {"body", R"({"error":"server_error"})"}, {"times", 1}});
    LoginViewModel model(*m_container);
    EXPECT_EQ(login(model, kRider, kRiderPassword), Case::genericError);
}

TEST_F(LoginViewModelTest, ReminderReportsEachOutcome)
{
    struct Row {
        std::string username;
        std::optional<nlohmann::json> fault;
        Case alert;
    };
    // The row with a fault stands last. Its fault carries no times entry, unlike the one in the
    // test above, and no other row runs after it.
    const std::vector<Row> rows{
        {kRider, std::nullopt, Case::rememberPasswordSent},
        // An address without an account is answered as a rider's: nobody learns which have one.
        {"nobody@vexlo.test", std::nullopt, Case::rememberPasswordSent},
        // Not validated: sent as typed; an empty name or one with a slash reaches no reset.
        {"", std::nullopt, Case::genericError},
        {"nobody/../rider@vexlo.test", std::nullopt, Case::genericError},
        {kRider, nlohmann::json{{"path", kTokenPath}, {"status", 400}, {"body", R"({"error":"invalid_grant"})"}},
         Case::loginFailCredentials},
    };
    for (const auto& row : rows) {
        if (row.fault) {
            addFault(*row.fault);
        }
        LoginViewModel model(*m_container);
        model.remindPassword(row.username);
        // The wait is an ASSERT because the next line dereferences the alert, which would be empty
        // after a failed wait.
        ASSERT_TRUE(m_main.runUntil([&] { return model.typeAlert.get().has_value(); })) << row.username;
        EXPECT_EQ(model.typeAlert.get()->value(), row.alert) << row.username;
        EXPECT_FALSE(model.loading.get());
    }
}

// Both executes start before the main loop runs, so the first request is still open when the
// second replaces it. Without the cancellation the list would end with two entries instead of one.
TEST_F(LoginViewModelTest, ASecondReminderOfOneUseCaseCancelsTheFirst)
{
    std::vector<Case> reported;
    auto useCase = std::make_shared<RememberPasswordUseCaseImpl>(*m_client, kRider);
    useCase->execute([&](LoginAlertsBuilder alert) { reported.push_back(alert.value()); });
    useCase->execute([&](LoginAlertsBuilder alert) { reported.push_back(alert.value()); });
    std::weak_ptr<RememberPasswordUseCaseImpl> released = useCase;
    // Drops the test's only strong reference. From here the use case lives just as long as its
    // pending work holds it, and the weak pointer shows when that ends.
    useCase.reset();
    ASSERT_TRUE(m_main.runUntil([&] { return !reported.empty(); }));
    // The value can arrive before the request's end: the use case lets itself go only after that.
    ASSERT_TRUE(m_main.runUntil([&] { return released.expired(); }));
    // Gives a late answer of the first request time to show up before the count is taken.
    m_main.advance(std::chrono::seconds(1));
    EXPECT_EQ(reported, std::vector<Case>{Case::rememberPasswordSent});
}

TEST_F(LoginViewModelTest, StoredPasswordQuestionFollowsTheKeychain)
{
    LoginViewModel model(*m_container);
    // Optional keeps "not answered yet" apart from an answer of false, which is the very answer
    // expected before the sign-in.
    std::optional<bool> before;
    model.existPassword(kRider, [&](bool answer) { before = answer; });
    ASSERT_TRUE(m_main.runUntil([&] { return before.has_value(); }));
    EXPECT_FALSE(*before);
    // Signing in stores the rider's password, so the same question to the same model now gets the
    // opposite answer.
    ASSERT_TRUE(signIn());
    std::optional<bool> after;
    model.existPassword(kRider, [&](bool answer) { after = answer; });
    ASSERT_TRUE(m_main.runUntil([&] { return after.has_value(); }));
    EXPECT_TRUE(*after);
}
