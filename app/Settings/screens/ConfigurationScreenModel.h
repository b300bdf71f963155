#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Domain/LocalizationKey.h"
#include "SettingsRowList.h"

namespace VexloSettings {

/// The settings screen (desktop layout): nothing unless the rider is signed in; else the settings
/// column (the profile and devices rows, the web-link rows, the version) beside a detail column
/// that shows the rider's profile, or the screen a row opened. The detail screens come from the
/// program (a destination without a factory leaves the column empty).
/// Thread contract: main thread.
class ConfigurationScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings' container")
    Q_PROPERTY(bool logged READ logged CONSTANT)
    Q_PROPERTY(VexloSettings::SettingsRowList* navigationRows READ navigationRows CONSTANT)
    Q_PROPERTY(VexloSettings::SettingsRowList* linkRows READ linkRows CONSTANT)
    /// "0.1.0 (1)", shown as it is.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    /// The detail column's view and its model; empty and null when it has none.
    Q_PROPERTY(QUrl detailView READ detailView NOTIFY detailViewChanged)
    Q_PROPERTY(QObject* detailScreen READ detailScreen NOTIFY detailScreenChanged)
    Q_PROPERTY(bool profileIsActived READ profileIsActived NOTIFY profileIsActivedChanged)
    Q_PROPERTY(bool deviceListIsActived READ deviceListIsActived NOTIFY deviceListIsActivedChanged)
    /// The profile header over the settings column (only for a rider with an avatar address):
    /// its view and model; empty and null without one.
    Q_PROPERTY(QUrl headerView READ headerView CONSTANT)
    Q_PROPERTY(QObject* headerScreen READ headerScreen CONSTANT)

public:
    /// A screen the detail column shows: its QML view and the factory of its model.
    struct Destination {
        QUrl view;
        std::function<std::unique_ptr<QObject>()> make;
    };
    struct Destinations {
        Destination profile;
        Destination devices;
        /// Made once, with the screen; none when `make` is empty.
        Destination header;
    };
    using OpenInBrowser = std::function<void(const QUrl&)>;

    ConfigurationScreenModel(bool logged, const VexloDomain::Localizer& localized, const QString& versionText,
                             Destinations destinations, OpenInBrowser openInBrowser, QObject* parent = nullptr);
    ~ConfigurationScreenModel() override;

    [[nodiscard]] bool logged() const { return m_logged; }
    [[nodiscard]] SettingsRowList* navigationRows() const { return m_navigationRows.get(); }
    [[nodiscard]] SettingsRowList* linkRows() const { return m_linkRows.get(); }
    [[nodiscard]] QString versionText() const { return m_versionText; }
    [[nodiscard]] QUrl detailView() const { return m_detailView; }
    [[nodiscard]] QObject* detailScreen() const { return m_detailScreen.get(); }
    [[nodiscard]] bool profileIsActived() const { return m_profileIsActived; }
    [[nodiscard]] bool deviceListIsActived() const { return m_deviceListIsActived; }
    [[nodiscard]] QUrl headerView() const { return m_headerScreen ? m_destinations.header.view : QUrl(); }
    [[nodiscard]] QObject* headerScreen() const { return m_headerScreen.get(); }

    /// Opens the screen of navigation row `row` (0 the profile, 1 the devices) in the detail column.
    Q_INVOKABLE void openNavigationRow(int row);
    /// Opens link row `row`'s address in the browser.
    Q_INVOKABLE void openLink(int row) const;
    /// Back to the profile in the detail column.
    Q_INVOKABLE void closeDetail();

signals:
    void detailViewChanged();
    void detailScreenChanged();
    void profileIsActivedChanged();
    void deviceListIsActivedChanged();

private:
    enum class Shown { profile, profileRow, devices };
    void show(Shown shown);

    bool m_logged;
    std::unique_ptr<SettingsRowList> m_navigationRows;
    std::unique_ptr<SettingsRowList> m_linkRows;
    QString m_versionText;
    Destinations m_destinations;
    OpenInBrowser m_openInBrowser;
    Shown m_shown = Shown::profile;
    QUrl m_detailView;
    bool m_profileIsActived = false;
    bool m_deviceListIsActived = false;
    std::unique_ptr<QObject> m_detailScreen;
    std::unique_ptr<QObject> m_headerScreen;
};

} // namespace VexloSettings
