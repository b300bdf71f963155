#include "NumericFieldEdit.h"

namespace VexloComponents {

void NumericFieldEdit::setMin(qint64 min)
{
    if (min == m_field.min()) {
        return;
    }
    // A new range starts a new edit: nothing picked in the old one carries over.
    m_field = BasicFieldWithInfoPopup(min, m_field.max());
    emit minChanged();
    emit valueChanged();
}

void NumericFieldEdit::setMax(qint64 max)
{
    if (max == m_field.max()) {
        return;
    }
    m_field = BasicFieldWithInfoPopup(m_field.min(), max);
    emit maxChanged();
    emit valueChanged();
}

void NumericFieldEdit::appear(qint64 data)
{
    m_field.appear(data);
    emit valueChanged();
}

void NumericFieldEdit::pick(qint64 row)
{
    m_field.pick(row);
    emit valueChanged();
}

qint64 NumericFieldEdit::disappear(qint64 data)
{
    const auto stored = m_field.disappear(data);
    emit valueChanged();
    return stored;
}

} // namespace VexloComponents
