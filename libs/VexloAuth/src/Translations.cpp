/*
 * Translates enum cases to their text keys and back. One table per enum serves both directions, so
 * a pair is changed in a single place. The lookups take the first match in table order, so a case
 * or key must not appear twice in a table.
 */
#include "VexloAuth/Translations.h"

#include <array>
#include <utility>

namespace VexloAuth {

namespace {

// The size must follow the entries: one too many does not compile, and one too few leaves an entry
// with an empty key that caseOf would match for empty input.
constexpr std::array<std::pair<AuthTranslation, std::string_view>, 2> kAuthKeys{{
    {AuthTranslation::loginButton, "main_login_button_text"},
    {AuthTranslation::registerButton, "main_register_button_text"},
}};

// A key can differ from its case name: create_account has "login_button_register", so looking up
// "create_account" finds nothing.
constexpr std::array<std::pair<LoginTranslation, std::string_view>, 9> kLoginKeys{{
    {LoginTranslation::login_title_label, "login_title_text"},
    {LoginTranslation::login_username_field_text, "login_username_field_text"},
    {LoginTranslation::login_present, "login_present"},
    {LoginTranslation::login_headline, "login_headline"},
    {LoginTranslation::create_account, "login_button_register"},
    {LoginTranslation::button_login, "login_login_button_text"},
    {LoginTranslation::forgot_password, "login_forgot_button_text"},
    {LoginTranslation::login_password_field_text, "login_password_field_text"},
    {LoginTranslation::login_forgot_alert_placeholder, "login_forgot_alert_placeholder"},
}};

// A case that has no entry in the table gives an empty string.
template <typename Enum, std::size_t N>
std::string keyOf(const std::array<std::pair<Enum, std::string_view>, N>& keys, Enum value)
{
    for (const auto& [candidate, key] : keys) {
        if (candidate == value) {
            return std::string(key);
        }
    }
    return {};
}

// Compares the whole text and its letter case: "Login_Present" gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> caseOf(const std::array<std::pair<Enum, std::string_view>, N>& keys, std::string_view raw)
{
    for (const auto& [candidate, key] : keys) {
        if (key == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

std::string rawValue(AuthTranslation translation)
{
    return keyOf(kAuthKeys, translation);
}
std::string rawValue(LoginTranslation translation)
{
    return keyOf(kLoginKeys, translation);
}
std::optional<AuthTranslation> authTranslation(std::string_view raw)
{
    return caseOf(kAuthKeys, raw);
}
std::optional<LoginTranslation> loginTranslation(std::string_view raw)
{
    return caseOf(kLoginKeys, raw);
}

} // namespace VexloAuth
