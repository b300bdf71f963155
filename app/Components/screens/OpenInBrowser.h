#pragma once

#include <optional>

#include <QUrl>

namespace VexloComponents {

/// Hands a web address to the rider's default browser; the desktop's answer is not looked at.
/// No address: nothing happens. Thread contract: GUI thread.
void openInBrowser(const std::optional<QUrl>& url);

} // namespace VexloComponents
