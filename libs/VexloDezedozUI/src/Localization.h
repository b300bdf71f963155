#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "VexloDezedozUI/StringTable.h"

/// The string tables for QML: `Localization.localized("key", Localization.revision)`,
/// `Localization.localizedWith("Z%lld", [1], Localization.revision)`. Starts with the kit's English
/// table; the program adds its own tables (later entries win). Bindings that pass `revision` are
/// redone when a table is added. A key without an entry shows as itself.
/// Thread contract: GUI thread (created by the QML engine).
class Localization : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit Localization(QObject* parent = nullptr);

    [[nodiscard]] int revision() const { return m_revision; }

    /// `revision` is not read: bindings pass `Localization.revision` so that they depend on it
    /// and are redone when a table is added (`(Localization.revision, localized(key))` is not
    /// enough: the compiled bindings drop a read whose value is unused, and with it the dependency).
    Q_INVOKABLE [[nodiscard]] QString localized(const QString& key, int revision = 0) const;
    Q_INVOKABLE [[nodiscard]] QString localizedWith(const QString& key, const QVariantList& arguments,
                                                    int revision = 0) const;
    /// Adds the entries of a JSON table file (a path or a qrc/file URL); false when it cannot be read.
    Q_INVOKABLE bool addTable(const QString& pathOrUrl);

    /// Adds entries from C++ (e.g. tables the program merged itself).
    void addTable(const VexloDezedozUI::StringTable& table);
    [[nodiscard]] const VexloDezedozUI::StringTable& table() const { return m_table; }

signals:
    void revisionChanged();

private:
    VexloDezedozUI::StringTable m_table;
    int m_revision = 0;
};
