#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Components/ActivityAndAnalytics.h"
#include "DispatchQt/QtEdge.h"
#include "LastActivityCardList.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloHistory {

class LastActivitiesViewModel;

/// The dashboard's last activities, display-ready: the cards (at most six, newest first) or, with
/// none, the invitation to ride a class. A click on a card hands its activity to `select` (the
/// dashboard opens its detail); the invitation's button calls `goToListOfClass`.
/// Thread contract: main thread.
class LastActivitiesScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dashboard's container")
    Q_PROPERTY(VexloHistory::LastActivityCardList* cards READ cards CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The grid's columns.
    Q_PROPERTY(int columns READ columns CONSTANT)
    /// The text of a deletion refused from a card's detail; empty when there is none.
    Q_PROPERTY(QString failureKey READ failureKey NOTIFY failureKeyChanged)

public:
    using Select = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    LastActivitiesScreenModel(std::shared_ptr<LastActivitiesViewModel> viewModel, Select select,
                              std::function<void()> goToListOfClass, Dispatch::Scheduler& main,
                              QObject* parent = nullptr);
    ~LastActivitiesScreenModel() override;

    [[nodiscard]] LastActivitiesViewModel& viewModel() const { return *m_viewModel; }
    [[nodiscard]] LastActivityCardList* cards() const { return m_cards; }
    [[nodiscard]] int count() const { return m_cards->rowCount(); }
    [[nodiscard]] int columns() const;
    [[nodiscard]] QString failureKey() const { return m_failureKey; }

    /// The section came on screen / left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    /// A click on the card at `row`.
    Q_INVOKABLE void select(int row);
    /// The invitation's button: the class list.
    Q_INVOKABLE void goToTheListOfClass();

signals:
    void countChanged();
    void failureKeyChanged();

private:
    void refresh();

    std::shared_ptr<LastActivitiesViewModel> m_viewModel;
    Select m_select;
    std::function<void()> m_goToListOfClass;
    LastActivityCardList* m_cards; // a child
    QString m_failureKey;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloHistory
