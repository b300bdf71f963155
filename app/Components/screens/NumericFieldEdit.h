#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Components/BasicFieldWithInfoPopup.h"

namespace VexloComponents {

/// The numeric field popup's edit for QML: `appear(data)` when the popup is up, `pick(row)` for
/// each row the rider chooses, `disappear(data)` when it goes, which answers the number to write
/// back (the pick, or `data` unchanged). `value` is the picker's selection (0 before it appeared).
/// Thread contract: GUI thread.
class NumericFieldEdit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 min READ min WRITE setMin NOTIFY minChanged)
    Q_PROPERTY(qint64 max READ max WRITE setMax NOTIFY maxChanged)
    Q_PROPERTY(qint64 value READ value NOTIFY valueChanged)

public:
    explicit NumericFieldEdit(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] qint64 min() const { return m_field.min(); }
    void setMin(qint64 min);
    [[nodiscard]] qint64 max() const { return m_field.max(); }
    void setMax(qint64 max);
    [[nodiscard]] qint64 value() const { return m_field.value().value_or(0); }

    Q_INVOKABLE void appear(qint64 data);
    Q_INVOKABLE void pick(qint64 row);
    Q_INVOKABLE [[nodiscard]] qint64 disappear(qint64 data);

signals:
    void minChanged();
    void maxChanged();
    void valueChanged();

private:
    BasicFieldWithInfoPopup m_field{0, 0};
};

} // namespace VexloComponents
