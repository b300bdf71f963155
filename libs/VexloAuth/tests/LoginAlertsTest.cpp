/*
 * Pins which alert each kind of login failure raises, and the numbers, text keys and buttons the
 * alert builders give. The first test runs a table of errors through loginAlert; the other two
 * query the builders directly. Expected values are written out as literals, so renumbering a case
 * or renaming a key fails here.
 */
#include <gtest/gtest.h>

#include "VexloApiUser/TokenError.h"
#include "VexloAuth/AlertsRegisterBuilder.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloHttpFetcher/HTTPError.h"
#include "VexloHttpFetcher/URLError.h"

using namespace VexloAuth;
using Case = LoginAlertsBuilder::Case;

namespace {

// Goes through fromResponse, so the rows cover the reading of the body as well as the choice of
// the alert.
VexloApiUser::Error httpError(int status, const char* body)
{
    return VexloApiUser::Error(VexloHttpFetcher::HTTPError::fromResponse(status, body));
}

TEST(LoginAlertsTest, FailuresMapToTheirAlert)
{
    // The text in what is printed when a row fails, to tell which one it was.
    struct Row {
        const char* what;
        VexloApiUser::Error error;
        Case expected;
    };
    // The rows after the first are mostly near misses. Status 401 alone does not decide:
    // "invalid_grant" in a flat object of strings gives loginFailCredentials, but other letter
    // case, an added number 7 or a nested object falls back to genericError. Of the two
    // configuration errors, only the absent service account has its own alert.
    const Row rows[] = {
        {"refused grant", httpError(401, R"({"error":"invalid_grant","error_description":"Invalid user credentials"})"),
         Case::loginFailCredentials},
        {"other OAuth error", httpError(400, R"({"error":"invalid_request"})"), Case::genericError},
        {"case differs", httpError(401, R"({"error":"Invalid_Grant"})"), Case::genericError},
        {"no error member", httpError(500, R"({"message":"boom"})"), Case::genericError},
        {"a number among the members", httpError(401, R"({"error":"invalid_grant","code":7})"), Case::genericError},
        {"a nested object", httpError(401, R"({"error":"invalid_grant","detail":{"a":"b"}})"), Case::genericError},
        {"body is no object", httpError(401, R"(["invalid_grant"])"), Case::genericError},
        {"body is no JSON", httpError(502, "<html>bad gateway</html>"), Case::genericError},
        {"transport",
         VexloApiUser::Error(VexloHttpFetcher::URLError{VexloHttpFetcher::URLError::Code::timedOut, "", ""}),
         Case::genericError},
        {"token", VexloApiUser::Error(VexloApiUser::TokenError::signatureRejected()), Case::genericError},
        {"no service account in this deployment",
         VexloApiUser::Error(
             VexloApiUser::ConfigurationError{VexloApiUser::ConfigurationError::Setting::serviceAccount}),
         Case::reminderNotAvailable},
        {"no identity address",
         VexloApiUser::Error(
             VexloApiUser::ConfigurationError{VexloApiUser::ConfigurationError::Setting::identityBaseURL}),
         Case::genericError},
    };
    // EXPECT lets the remaining rows run after one has failed.
    for (const auto& row : rows) {
        EXPECT_EQ(loginAlert(row.error).value(), row.expected) << row.what;
    }
}

TEST(LoginAlertsTest, CasesKeysAndRawValues)
{
    // The values just outside the range, 5 and -1, give no case, while 4 is still one, as the id
    // check below shows.
    EXPECT_FALSE(LoginAlertsBuilder::fromRawValue(5));
    EXPECT_FALSE(LoginAlertsBuilder::fromRawValue(-1));
    EXPECT_EQ(LoginAlertsBuilder::fromRawValue(3)->value(), Case::loginFailCredentials);
    EXPECT_EQ(LoginAlertsBuilder(Case::rememberPasswordSent).id(), 4);

    // The two cases share title and message, so the rider reads the same text for both; only
    // value() tells them apart, which is what the table test compares.
    const LoginAlertsBuilder refused(Case::loginFailCredentials);
    const LoginAlertsBuilder generic(Case::genericError);
    EXPECT_EQ(refused.titleText(), "login_generic_error_title");
    EXPECT_EQ(refused.messageText(), "login_error_access");
    EXPECT_EQ(generic.titleText(), refused.titleText());
    EXPECT_EQ(generic.messageText(), refused.messageText());
    EXPECT_EQ(LoginAlertsBuilder(Case::rememberPasswordSent).titleText(), "forgot_password_title");
    EXPECT_EQ(LoginAlertsBuilder(Case::rememberPasswordSent).messageText(), "forgot_password_msg");
    // The same key that validationMessage returns for passwordVexlo.
    EXPECT_EQ(LoginAlertsBuilder(Case::loginPasswordNotValidated).messageText(), "register_error_password_too_short");
    EXPECT_EQ(refused.primaryButton().label, "Ok!");
    EXPECT_TRUE(refused.primaryButton().verbatim);
    EXPECT_FALSE(refused.secondaryButton());
}

TEST(AlertsRegisterBuilderTest, ButtonsAndKeys)
{
    // The counter is captured by reference, so a rise to 1 shows that the primary button runs the
    // very action passed in.
    int pressed = 0;
    const auto registered = AlertsRegisterBuilder::registeredWithVerify([&] { ++pressed; });
    EXPECT_EQ(registered.id(), 12);
    EXPECT_EQ(registered.messageText(), "register_webView_without_verify_alert_message");
    // ASSERT, since the next line dereferences the button.
    ASSERT_TRUE(registered.secondaryButton());
    EXPECT_EQ(registered.secondaryButton()->label, "ALERT.GENERAL.BTN.CANCEL");
    registered.primaryButton().action();
    EXPECT_EQ(pressed, 1);

    EXPECT_EQ(AlertsRegisterBuilder(AlertsRegisterBuilder::Case::emtyPassword).id(), 5);
    EXPECT_FALSE(AlertsRegisterBuilder(AlertsRegisterBuilder::Case::userAlreadyExists).secondaryButton());
    // The given text comes back as the message even when it is no known key, and the id stays 13
    // whatever the text.
    EXPECT_EQ(AlertsRegisterBuilder::other("not a key").messageText(), "not a key");
    EXPECT_EQ(AlertsRegisterBuilder::other("x").id(), 13);

    // The lookup goes by key, not by case name: the key says "match" and the case "math", so the
    // case's own spelling finds nothing.
    EXPECT_EQ(registerTranslation("register_error_match_password"), RegisterTranslation::register_error_math_password);
    EXPECT_FALSE(registerTranslation("register_error_math_password"));
    EXPECT_EQ(rawValue(RegisterTranslation::register_error_already_exist), "register_error_user_already_exist");
}

} // namespace
