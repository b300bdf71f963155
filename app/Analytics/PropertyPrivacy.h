#pragma once

#include <string_view>

#include "Analytics/AnalyticsValue.h"

/// What must never leave the program as an analytics property: e-mail addresses, tokens and
/// passwords. An entry is private when its name speaks of one ("$email", "EMAIL", "PASSWORD",
/// "TOKEN", "SECRET", in any letter case) or when a text in its value reads as an e-mail address.
/// Thread contract: pure functions; any thread.
namespace VexloAnalytics::PropertyPrivacy {

bool isPrivate(std::string_view key, const AnalyticsValue& value);
/// `properties` without its private entries.
AnalyticsProperties withoutPrivateEntries(const AnalyticsProperties& properties);
/// Whether `text` reads as an e-mail address (something@host.domain, no blanks).
bool looksLikeEmailAddress(std::string_view text);

} // namespace VexloAnalytics::PropertyPrivacy
