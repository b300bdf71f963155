#pragma once

#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Components/LinksMenu.h"

namespace VexloShell {

/// The Help menu's entries (support, a separator, privacy, terms) for the window's menu row, and
/// opening the chosen one in the browser. The entries are worked out again each time the menu
/// opens (`refresh`). Thread contract: main thread only.
class LinksMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")

public:
    enum Roles { TitleKeyRole = Qt::UserRole + 1, SeparatorRole, UrlRole };
    /// Hands an address to the desktop (the program's: QDesktopServices).
    using Opener = std::function<void(const QUrl&)>;

    LinksMenuModel(VexloDomain::Localizer localized, Opener opener, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Builds the entries again from the string tables.
    Q_INVOKABLE void refresh();
    /// Opens the entry's address; an entry without one (or the separator) opens nothing.
    Q_INVOKABLE void open(int row) const;

private:
    VexloDomain::Localizer m_localized;
    Opener m_opener;
    std::vector<VexloComponents::LinksMenu::Item> m_items;
};

} // namespace VexloShell
