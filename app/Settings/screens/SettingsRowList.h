#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Settings/SettingsRows.h"

namespace VexloSettings {

/// One group of the settings screen's rows, display-ready: title key, icons, whether the bottom
/// line shows, and the address a link row opens (empty for a row that opens a screen).
/// Thread contract: main thread.
class SettingsRowList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings screen")
    Q_PROPERTY(int count READ rowCount CONSTANT)

public:
    enum Role { TitleKeyRole = Qt::UserRole + 1, LeadingIconRole, TrailingIconRole, HiddenBottomLineRole, UrlRole };

    explicit SettingsRowList(const std::vector<SettingsRows::NavigationRow>& rows, QObject* parent = nullptr);
    explicit SettingsRowList(const std::vector<SettingsRows::LinkRow>& rows, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The address of the row at `row`; empty for a row that opens a screen or out of range.
    [[nodiscard]] QUrl url(int row) const;

private:
    struct Row {
        QString titleKey;
        QString leadingIcon;
        QString trailingIcon;
        bool hiddenBottomLine = false;
        QUrl url;
    };
    std::vector<Row> m_rows;
};

} // namespace VexloSettings
