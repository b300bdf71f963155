/*
 * Turns the outcome of a registration into the content of an alert, and maps the register screen's
 * text identifiers to strings and back. An alert is fixed by its case: three factories create the
 * cases that carry data, an action or a description, and the const methods derive title, message
 * and buttons from that case on each call. The two registered cases get a confirming button that
 * runs the stored action plus a cancel button; the other cases get a single acknowledging button.
 * The translation functions are independent of the alerts and share one table, so both directions
 * stay in step.
 */
#include "VexloAuth/AlertsRegisterBuilder.h"

#include <array>
#include <utility>

namespace VexloAuth {

// The action is not run here; it is stored and handed out later by primaryButton(). An empty
// function is accepted and simply travels on to the button.
AlertsRegisterBuilder AlertsRegisterBuilder::registeredWithoutVerifyOption(std::function<void()> action)
{
    AlertsRegisterBuilder alert(Case::registeredWithoutVerifyOption);
    alert.m_action = std::move(action);
    return alert;
}

AlertsRegisterBuilder AlertsRegisterBuilder::registeredWithVerify(std::function<void()> action)
{
    AlertsRegisterBuilder alert(Case::registeredWithVerify);
    alert.m_action = std::move(action);
    return alert;
}

// The description is shown as it is: messageText() returns it unchanged for this case, even when
// it is empty, while the title remains the generic error title.
AlertsRegisterBuilder AlertsRegisterBuilder::other(std::string errorDescription)
{
    AlertsRegisterBuilder alert(Case::other);
    alert.m_errorDescription = std::move(errorDescription);
    return alert;
}

// Only the two registered cases have a title of their own. A newly added case falls into the
// default and gets the generic error title, so a new success case needs its own label here.
std::string AlertsRegisterBuilder::titleText() const
{
    switch (m_case) {
    case Case::registeredWithoutVerifyOption:
        return "register_webView_without_verify_alert_title";
    case Case::registeredWithVerify:
        return "register_webView_with_verify_alert_title";
    default:
        return "login_generic_error_title";
    }
}

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new case that lacks a message.
std::string AlertsRegisterBuilder::messageText() const
{
    switch (m_case) {
    case Case::genericError:
        return "login_error_access";
    case Case::emptyFirstname:
        return "register_error_empty_firstname";
    case Case::emptySurname:
        return "register_error_empty_surname";
    case Case::emptyUsername:
        return "register_error_empty_username";
    case Case::emtyPassword:
        return "register_error_empty_password";
    case Case::invalidEmail:
        return "textvalidation_error_email_format";
    case Case::invalidPassword:
        return "register_error_password_too_short";
    case Case::passwordDoNotMath:
        return "register_error_password_do_not_math";
    case Case::userAlreadyExists:
        return "register_error_user_already_exists";
    case Case::confirmTermsAndConditions:
        return "register_error_terms_not_accepted";
    case Case::registeredWithoutVerifyOption:
    case Case::registeredWithVerify:
        return "register_webView_without_verify_alert_message";
    case Case::other:
        return m_errorDescription;
    }
    // Reached only when m_case matches none of the labels above; it gives the same text as
    // genericError.
    return "login_error_access";
}

AlertButton AlertsRegisterBuilder::primaryButton() const
{
    if (m_case == Case::registeredWithoutVerifyOption || m_case == Case::registeredWithVerify) {
        return AlertButton{"main_login_button_text", false, AlertButton::Style::defaultStyle, m_action};
    }
    // For the error cases the action is an empty function, so whoever handles the press must test
    // it before calling it.
    return AlertButton{"Ok!", true, AlertButton::Style::defaultStyle, {}};
}

std::optional<AlertButton> AlertsRegisterBuilder::secondaryButton() const
{
    // The condition must match the one in primaryButton(), or an alert could offer a cancel button
    // without the stored action beside it.
    if (m_case == Case::registeredWithoutVerifyOption || m_case == Case::registeredWithVerify) {
        return AlertButton{"ALERT.GENERAL.BTN.CANCEL", false, AlertButton::Style::cancel, {}};
    }
    return std::nullopt;
}

namespace {

// The size must equal the number of rows. With a larger size the remaining rows would be
// zero-filled and hold a null string, which registerTranslation() would then compare against. Two
// strings differ from their enumerator's name, so the string cannot be derived from the name.
constexpr std::array<std::pair<RegisterTranslation, const char*>, 12> translations{{
    {RegisterTranslation::register_title_label, "register_title_label"},
    {RegisterTranslation::register_name_field_text, "register_name_field_text"},
    {RegisterTranslation::register_surname_field_text, "register_surname_field_text"},
    {RegisterTranslation::register_username_field_text, "register_username_field_text"},
    {RegisterTranslation::register_password_field_text, "register_password_field_text"},
    {RegisterTranslation::register_password_confirm_field_text, "register_password_confirm_field_text"},
    {RegisterTranslation::register_error_already_exist, "register_error_user_already_exist"},
    {RegisterTranslation::register_error_math_password, "register_error_match_password"},
    {RegisterTranslation::register_error_terms_not_title, "register_error_terms_not_title"},
    {RegisterTranslation::register_terms_label_text, "register_terms_label_text"},
    {RegisterTranslation::register_register_button_text, "register_register_button_text"},
    {RegisterTranslation::register_error_terms_not_accepted, "register_error_terms_not_accepted"},
}};

} // namespace

// Linear search over the twelve rows; an enumerator without a row yields an empty string instead
// of an error.
std::string rawValue(RegisterTranslation translation)
{
    for (const auto& [value, key] : translations) {
        if (value == translation) {
            return key;
        }
    }
    return {};
}

// Compares the whole text, case-sensitively. For example "register_error_match_password" gives
// register_error_math_password, while the enumerator's own spelling "register_error_math_password"
// gives nullopt.
std::optional<RegisterTranslation> registerTranslation(std::string_view text)
{
    for (const auto& [value, key] : translations) {
        if (text == key) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace VexloAuth
