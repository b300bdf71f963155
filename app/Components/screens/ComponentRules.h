#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace VexloComponents {

/// The shared controls' rules for their QML views (the page control's arrows and dots, the
/// progress bar's fill), so the views only bind. Thread contract: GUI thread (a QML singleton).
class ComponentRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ComponentRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE [[nodiscard]] static bool canGoBack(qint64 currentPage);
    Q_INVOKABLE [[nodiscard]] static bool canGoForward(qint64 currentPage);
    Q_INVOKABLE [[nodiscard]] static qint64 previousPage(qint64 currentPage);
    Q_INVOKABLE [[nodiscard]] static qint64 nextPage(qint64 currentPage);
    Q_INVOKABLE [[nodiscard]] static bool isLit(qint64 element, qint64 currentPage);
    /// `hasValue` false: the value is absent (counts as 0).
    Q_INVOKABLE [[nodiscard]] static double fillWidth(bool hasValue, double value, double total, double width);
    Q_INVOKABLE [[nodiscard]] static double thickness(double height);
};

} // namespace VexloComponents
