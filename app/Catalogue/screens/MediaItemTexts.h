#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace VexloCatalogue {

/// The texts of the small class labels (duration, level, language) for their QML views, so the
/// views only bind. Thread contract: GUI thread (a QML singleton).
class MediaItemTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MediaItemTexts(QObject* parent = nullptr) : QObject(parent) {}

    /// Whole minutes and seconds with marks, "mm'ss''" (2 700 000 ms reads "45'00''"); the hours
    /// count in the minutes (90 minutes read "90'00''").
    Q_INVOKABLE [[nodiscard]] static QString durationMarks(qint64 milliseconds);
    /// Every word with an upper-case first letter and the rest lower case ("very HARD" reads
    /// "Very Hard").
    Q_INVOKABLE [[nodiscard]] static QString capitalizedWords(const QString& text);
    /// A text in capitals, by the current locale's rules ("Medium" reads "MEDIUM").
    Q_INVOKABLE [[nodiscard]] static QString upperCased(const QString& text);
    /// A language code as its key: upper-cased ("es" reads "ES").
    Q_INVOKABLE [[nodiscard]] static QString languageKey(const QString& code);
    /// The grid's column count: the landscape count when one is given, else `columns`; never
    /// below 1.
    Q_INVOKABLE [[nodiscard]] static int columnCount(int columns, bool hasLandscape, int columnsInLandscape);
    /// The grid's rows for `count` elements: the full rows, then a partial one when some are left.
    Q_INVOKABLE [[nodiscard]] static int gridRowCount(int count, int columnCount);
    /// The positions of the elements in row `row`.
    Q_INVOKABLE [[nodiscard]] static QList<int> gridRow(int count, int columnCount, int row);
    /// Whether row `row` is the partial last row (it ends with a filler).
    Q_INVOKABLE [[nodiscard]] static bool isPartialRow(int count, int columnCount, int row);
};

} // namespace VexloCatalogue
