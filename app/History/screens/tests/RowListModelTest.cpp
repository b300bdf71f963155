/*
 * Pins down how a list model replaces its rows and what it tells its views. A minimal word list
 * hands its vector to the base class's shared routines, and the tests watch the model's signals
 * with spies. A replacement of another length must arrive as one reset, while one of the same
 * length must announce each differing row by itself. Reads through an index without a row must
 * give an empty value.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "RowListModel.h"

namespace {

/// The smallest list over the shared routine: one text a row.
class WordList : public VexloHistory::RowListModel {
public:
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override { return countOf(m_words, parent); }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        // The lookup gives null for an index without a row, so the pointer is tested before it is
        // read; roles other than display also get an empty value.
        const auto* word = rowAt(m_words, index);
        return word != nullptr && role == Qt::DisplayRole ? QVariant(QString::fromStdString(*word)) : QVariant();
    }
    void setWords(std::vector<std::string> words) { replaceRows(m_words, std::move(words)); }

private:
    std::vector<std::string> m_words;
};

TEST(RowListModelTest, ANewLengthResetsAndTheSameLengthAnnouncesOnlyTheRowsThatChanged)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        bool reset;
        std::vector<int> changedRows;
    };
    const std::vector<Case> cases{
        {"nothing changed", {"a", "b", "c"}, {"a", "b", "c"}, false, {}},
        {"one row changed", {"a", "b", "c"}, {"a", "x", "c"}, false, {1}},
        {"first and last changed", {"a", "b", "c"}, {"x", "b", "y"}, false, {0, 2}},
        {"a row added", {"a", "b"}, {"a", "b", "c"}, true, {}},
        {"a row removed", {"a", "b", "c"}, {"a", "c"}, true, {}},
        {"emptied", {"a"}, {}, true, {}},
        {"filled from empty", {}, {"a"}, true, {}},
        {"empty stays empty", {}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordList list;
        list.setWords(c.before);
        // The spies are attached after the first fill, so a reset caused by that filling isn't
        // counted.
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

        list.setWords(c.after);

        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
        std::vector<int> changed;
        for (const auto& signal : changes) {
            const auto from = signal.at(0).toModelIndex();
            EXPECT_EQ(from, signal.at(1).toModelIndex()) << "one row per announcement";
            changed.push_back(from.row());
        }
        EXPECT_EQ(changed, c.changedRows);
        // A wrong length ends the whole test here, later cases included, since comparing row by
        // row would then mean little.
        ASSERT_EQ(list.rowCount(), static_cast<int>(c.after.size()));
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(list.data(list.index(static_cast<int>(i)), Qt::DisplayRole).toString().toStdString(), c.after[i]);
        }
    }
}

TEST(RowListModelTest, AnIndexOutsideTheRowsReadsNothing)
{
    WordList list;
    list.setWords({"a"});
    EXPECT_FALSE(list.data(list.index(1), Qt::DisplayRole).isValid());
    EXPECT_FALSE(list.data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(list.rowCount(list.index(0)), 0) << "a flat list: rows have no children";
}

} // namespace
