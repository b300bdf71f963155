/*
 * Backs a settings screen made of two row lists and one detail column. Every change of the detail
 * column goes through show(), which builds the new screen, swaps it in and then publishes the view
 * address and the two row flags. Row taps and closeDetail() only choose which state to show. When
 * nobody is signed in the constructor does not call show(), so detail and header stay empty, while
 * openLink() still works.
 */
#include "ConfigurationScreenModel.h"

#include <utility>

#include <QQmlEngine>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloSettings {

ConfigurationScreenModel::ConfigurationScreenModel(bool logged, const VexloDomain::Localizer& localized,
                                                   const QString& versionText, Destinations destinations,
                                                   OpenInBrowser openInBrowser, QObject* parent)
    : QObject(parent), m_logged(logged),
      m_navigationRows(std::make_unique<SettingsRowList>(SettingsRows::navigationRows())),
      m_linkRows(std::make_unique<SettingsRowList>(SettingsRows::linkRows(localized))), m_versionText(versionText),
      m_destinations(std::move(destinations)), m_openInBrowser(std::move(openInBrowser))
{
    // These objects have no parent and are deleted by their unique_ptr members, so the QML engine
    // must not take them over and delete them too.
    QQmlEngine::setObjectOwnership(m_navigationRows.get(), QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_linkRows.get(), QQmlEngine::CppOwnership);
    if (m_logged) {
        show(Shown::profile);
        if (m_destinations.header.make) {
            m_headerScreen = m_destinations.header.make();
            QQmlEngine::setObjectOwnership(m_headerScreen.get(), QQmlEngine::CppOwnership);
        }
    }
}

ConfigurationScreenModel::~ConfigurationScreenModel() = default;

void ConfigurationScreenModel::openNavigationRow(int row)
{
    if (!m_logged) {
        return;
    }
    if (row == 0) {
        show(Shown::profileRow);
    } else if (row == 1) {
        show(Shown::devices);
    }
}

void ConfigurationScreenModel::openLink(int row) const
{
    const auto url = m_linkRows->url(row);
    if (!url.isEmpty() && m_openInBrowser) {
        m_openInBrowser(url);
    }
}

void ConfigurationScreenModel::closeDetail()
{
    // Showing the profile again would rebuild its screen, so a repeated close does nothing. After
    // row 0 the state is profileRow, so closing does rebuild the profile and clears that row's
    // flag.
    if (m_shown != Shown::profile) {
        show(Shown::profile);
    }
}

void ConfigurationScreenModel::show(Shown shown)
{
    // Both profile states use the same destination; they differ only in whether the profile row is
    // marked active.
    const auto& destination = shown == Shown::devices ? m_destinations.devices : m_destinations.profile;
    // The detail column's screen is built anew at each opening; QML only borrows it.
    auto screen = destination.make ? destination.make() : nullptr;
    if (screen) {
        QQmlEngine::setObjectOwnership(screen.get(), QQmlEngine::CppOwnership);
    }
    m_shown = shown;
    const bool screenReplaced = screen || m_detailScreen;
    // The view lets go of the old screen in this turn.
    if (auto* old = m_detailScreen.release()) {
        // QML bindings may still hold this pointer until the change signal below, so it is deleted
        // later instead of by the assignment that follows.
        old->deleteLater();
    }
    m_detailScreen = std::move(screen);
    DispatchQt::PropertyUpdates updates(this);
    // Without a screen the address is empty too, even if the destination names a view.
    updates.assign(m_detailView, m_detailScreen ? destination.view : QUrl(),
                   &ConfigurationScreenModel::detailViewChanged);
    updates.assign(m_profileIsActived, shown == Shown::profileRow, &ConfigurationScreenModel::profileIsActivedChanged);
    updates.assign(m_deviceListIsActived, shown == Shown::devices,
                   &ConfigurationScreenModel::deviceListIsActivedChanged);
    // Every opening makes a new screen: announced with the rest, once everything is stored.
    if (screenReplaced) {
        emit detailScreenChanged();
    }
}

} // namespace VexloSettings
