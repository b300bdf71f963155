/*
 * Turns class facts into label texts and does the integer arithmetic that lays a flat list out as
 * a grid, keeping no state. The grid methods each raise a column count below 1 to 1, so they agree
 * with one another and cannot divide by zero.
 */
#include "MediaItemTexts.h"

#include <algorithm>

#include <QLocale>
#include <QStringList>

#include "VexloDezedozUI/Durations.h"

namespace VexloCatalogue {

QString MediaItemTexts::durationMarks(qint64 milliseconds)
{
    // The division drops the rest of a second: 59 999 ms counts as 59 s.
    return QString::fromStdString(VexloDezedozUI::timeStringMinutesAndSecondsComillas(milliseconds / 1000));
}

QString MediaItemTexts::capitalizedWords(const QString& text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (auto& character : result) {
        // Only whitespace starts a new word, so "low-impact ride" becomes "Low-impact Ride".
        if (character.isSpace()) {
            startOfWord = true;
        } else if (startOfWord) {
            character = character.toUpper();
            startOfWord = false;
        }
    }
    return result;
}

QString MediaItemTexts::upperCased(const QString& text)
{
    return QLocale().toUpper(text);
}

QString MediaItemTexts::languageKey(const QString& code)
{
    return code.toUpper();
}

int MediaItemTexts::columnCount(int columns, bool hasLandscape, int columnsInLandscape)
{
    return std::max(1, hasLandscape ? columnsInLandscape : columns);
}

int MediaItemTexts::gridRowCount(int count, int columnCount)
{
    const int columns = std::max(1, columnCount);
    const int elements = std::max(0, count);
    return elements / columns + (elements % columns > 0 ? 1 : 0);
}

QList<int> MediaItemTexts::gridRow(int count, int columnCount, int row)
{
    const int columns = std::max(1, columnCount);
    QList<int> positions;
    // With 7 elements in 3 columns, row 2 runs from 6 up to min(7, 9) and gives just 6; a row past
    // the end gives an empty list.
    for (int position = row * columns; position < std::min(count, (row + 1) * columns); ++position) {
        positions.append(position);
    }
    return positions;
}

bool MediaItemTexts::isPartialRow(int count, int columnCount, int row)
{
    const int columns = std::max(1, columnCount);
    return row == count / columns && count % columns > 0;
}

} // namespace VexloCatalogue
