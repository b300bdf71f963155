#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include "DispatchQt/PropertyUpdates.h"

namespace {

/// A screen model with two properties of their own and two that share one signal.
class Detail : public QObject {
    Q_OBJECT
public:
    struct Values {
        QString title{};
        bool loading = false;
        int first = 0;
        int second = 0;
    };

    void refresh(const Values& values)
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_values.title, values.title, &Detail::titleChanged);
        updates.assign(m_values.loading, values.loading, &Detail::loadingChanged);
        updates.assign(m_values.first, values.first, &Detail::figuresChanged);
        updates.assign(m_values.second, values.second, &Detail::figuresChanged);
    }

    Values m_values;

signals:
    void titleChanged();
    void loadingChanged();
    void figuresChanged();
};

} // namespace

// Each changed property is announced once, after every value of the refresh is stored; an
// unchanged one is not announced.
TEST(PropertyUpdates, EachChangedPropertyIsAnnouncedOnceAfterAllAreStored)
{
    struct Row {
        const char* name;
        Detail::Values next;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"nothing changes", {}, {}},
        {"one property", {.title = "Ride"}, {"title: Ride false 0 0"}},
        {"two, each seeing the other's new value",
         {.title = "Ride", .loading = true},
         {"title: Ride true 0 0", "loading: Ride true 0 0"}},
        {"two sharing a signal: announced once", {.first = 1, .second = 2}, {"figures: 1 2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Detail detail;
        std::vector<std::string> seen;
        const auto describe = [&detail] {
            return detail.m_values.title.toStdString() + (detail.m_values.loading ? " true " : " false ") +
                   std::to_string(detail.m_values.first) + " " + std::to_string(detail.m_values.second);
        };
        QObject::connect(&detail, &Detail::titleChanged, [&] { seen.push_back("title: " + describe()); });
        QObject::connect(&detail, &Detail::loadingChanged, [&] { seen.push_back("loading: " + describe()); });
        QObject::connect(&detail, &Detail::figuresChanged, [&] {
            seen.push_back("figures: " + std::to_string(detail.m_values.first) + " " +
                           std::to_string(detail.m_values.second));
        });
        detail.refresh(row.next);
        EXPECT_EQ(seen, row.expected);
        seen.clear();
        detail.refresh(row.next); // the same values again: nothing to announce
        EXPECT_TRUE(seen.empty());
    }
}

#include "PropertyUpdatesTest.moc"
