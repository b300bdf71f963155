#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Components/ActivityAndAnalytics.h"
#include "DispatchQt/QtEdge.h"
#include "HistoryCellList.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloHistory {

class HistoryViewModel;

/// The training history, display-ready: the cells, list or grid, the minutes trained this week,
/// edit mode with the ticked cells and the trash button, and what failed. Opening a cell hands
/// its activity to `openActivity` (the shell shows it in the activity detail).
/// Thread contract: main thread.
class HistoryScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history's container")
    Q_PROPERTY(VexloHistory::HistoryCellList* cells READ cells CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY isEditChanged)
    Q_PROPERTY(bool modeList READ modeList NOTIFY modeListChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(bool showsWeekMinutes READ showsWeekMinutes NOTIFY showsWeekMinutesChanged)
    /// The minutes trained this week, whole; empty without the weekly block.
    Q_PROPERTY(QString weekMinutesText READ weekMinutesText NOTIFY weekMinutesTextChanged)
    /// The weekly goal in whole minutes; empty without the weekly block.
    Q_PROPERTY(QString weekGoalText READ weekGoalText NOTIFY weekGoalTextChanged)
    /// How full the weekly track is, 0 to 1.
    Q_PROPERTY(double weekProgress READ weekProgress NOTIFY weekProgressChanged)
    /// A string-table key saying what failed; empty when nothing did.
    Q_PROPERTY(QString failureKey READ failureKey NOTIFY failureKeyChanged)

public:
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    HistoryScreenModel(std::shared_ptr<HistoryViewModel> viewModel, OpenActivity openActivity,
                       Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~HistoryScreenModel() override;

    [[nodiscard]] HistoryCellList* cells() const { return m_cells; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] bool isEdit() const { return m_isEdit; }
    [[nodiscard]] bool modeList() const { return m_modeList; }
    [[nodiscard]] bool hasSelection() const { return m_hasSelection; }
    [[nodiscard]] bool showsWeekMinutes() const { return m_showsWeekMinutes; }
    [[nodiscard]] QString weekMinutesText() const { return m_weekMinutesText; }
    [[nodiscard]] QString weekGoalText() const { return m_weekGoalText; }
    [[nodiscard]] double weekProgress() const { return m_weekProgress; }
    [[nodiscard]] QString failureKey() const { return m_failureKey; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    /// A click on a cell: ticks it in edit mode, else opens it.
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE void upload(int row);
    /// The cell at `row` came into view.
    Q_INVOKABLE void rowShown(int row);
    Q_INVOKABLE void toggleEdit();
    Q_INVOKABLE void toggleModeList();
    Q_INVOKABLE void deleteSelected();

signals:
    void countChanged();
    void isEditChanged();
    void modeListChanged();
    void hasSelectionChanged();
    void showsWeekMinutesChanged();
    void weekMinutesTextChanged();
    void weekGoalTextChanged();
    void weekProgressChanged();
    void failureKeyChanged();

private:
    void refresh();
    /// The ride of the row; none outside the list.
    [[nodiscard]] std::optional<VexloDomain::RideIdentity> at(int row) const;

    std::shared_ptr<HistoryViewModel> m_viewModel;
    OpenActivity m_openActivity;
    HistoryCellList* m_cells; // a child
    int m_count = 0;
    bool m_isEdit = false;
    bool m_modeList = false;
    bool m_hasSelection = false;
    bool m_showsWeekMinutes = false;
    QString m_weekMinutesText;
    QString m_weekGoalText;
    double m_weekProgress = 0.0;
    QString m_failureKey;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloHistory
