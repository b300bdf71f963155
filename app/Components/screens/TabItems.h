#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace VexloComponents {

/// One entry of the main tab bar: its icon (an asset or symbol name), title key and tag.
/// Thread contract: a value.
class TabItemEntry {
    Q_GADGET
    QML_VALUE_TYPE(tabItemEntry)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString titleKey MEMBER titleKey CONSTANT)
    Q_PROPERTY(int tag MEMBER tag CONSTANT)

public:
    QString icon;
    QString titleKey;
    int tag = 0;
    friend bool operator==(const TabItemEntry&, const TabItemEntry&) = default;
};

/// The main tab bar's entries and the tab items' colours for `TabItemLabel.qml`: the primary colour for the selected
/// tab, white at 60 % for the others. Thread contract: GUI thread (a QML singleton).
class TabItems : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<VexloComponents::TabItemEntry> mainBarTabs READ mainBarTabs CONSTANT)

public:
    explicit TabItems(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QList<TabItemEntry> mainBarTabs();
    Q_INVOKABLE [[nodiscard]] static QColor tint(int tag, int currentTab);
};

} // namespace VexloComponents
