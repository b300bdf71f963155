/*
 * Holds the string identifiers by which automation finds the profile screen's controls, as inline
 * constants so that every including source shares one definition.
 */
#pragma once

/// The profile screen's fixed identifiers for automation: never shown, never translated.
namespace VexloProfile::ProfileViewAccesibility {

inline constexpr const char* headerProfile = "HeaderProfile";
// Lookups match the string and not the constant's name, and the two differ here: renaming the
// constant is harmless to automation, while changing the text breaks scripts that search for it.
inline constexpr const char* nameField = "register_name_field_text";
inline constexpr const char* surnameField = "register_surname_field_text";
inline constexpr const char* genderSelector = "gender_selector";
inline constexpr const char* weightSelector = "weight_selector";
inline constexpr const char* hoursSelector = "hours_selector";
inline constexpr const char* ftpSelector = "ftp_selector";
inline constexpr const char* fcMaxSelector = "fcMax_selector";
inline constexpr const char* editButton = "editButton";
inline constexpr const char* saveButton = "saveButton";
inline constexpr const char* cancelButton = "cancelButton";
inline constexpr const char* logoutButton = "logoutButton";
inline constexpr const char* deleteAccountButton = "deleteAccountButton";

} // namespace VexloProfile::ProfileViewAccesibility
