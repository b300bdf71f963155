#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "Foundation/Measurement.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloProfile {

class WeightViewModel;

/// The weight selector's popup: the unit picker (0 kilograms, 1 pounds, with their labels), the
/// weight picker (its range in the unit shown and the selection) and the write-back when the
/// popup goes, which hands the weight in grams and the unit to the screen that opened it.
/// Thread contract: main thread.
class WeightSelectorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that shows the weight selector")
    /// The unit picker's selection: 0 the kilogram segment, 1 the pound segment.
    Q_PROPERTY(int selectionUnit READ selectionUnit WRITE setSelectionUnit NOTIFY selectionUnitChanged)
    Q_PROPERTY(int selectionWeight READ selectionWeight WRITE setSelectionWeight NOTIFY selectionWeightChanged)
    Q_PROPERTY(int rangeLower READ rangeLower NOTIFY rangeLowerChanged)
    Q_PROPERTY(int rangeUpper READ rangeUpper NOTIFY rangeUpperChanged)
    /// The unit picker's segments' labels, the units' short names for the weight handed in.
    Q_PROPERTY(QString kilogramLabel READ kilogramLabel CONSTANT)
    Q_PROPERTY(QString poundLabel READ poundLabel CONSTANT)

public:
    using WriteBack = std::function<void(const Foundation::Measurement& grams, const Foundation::Unit& unit)>;

    WeightSelectorModel(const Foundation::Measurement& weight, const Foundation::Unit& unitMass, WriteBack writeBack,
                        Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~WeightSelectorModel() override;

    [[nodiscard]] int selectionUnit() const { return m_selectionUnit; }
    void setSelectionUnit(int selection);
    [[nodiscard]] int selectionWeight() const { return m_selectionWeight; }
    void setSelectionWeight(int selection);
    [[nodiscard]] int rangeLower() const { return m_rangeLower; }
    [[nodiscard]] int rangeUpper() const { return m_rangeUpper; }
    [[nodiscard]] QString kilogramLabel() const;
    [[nodiscard]] QString poundLabel() const;

    /// The popup went: the weight (grams) and unit go back to the screen, once.
    Q_INVOKABLE void saveSelection();
    /// The view model under it (for tests).
    [[nodiscard]] const WeightViewModel& viewModel() const { return *m_viewModel; }

signals:
    void selectionUnitChanged();
    void selectionWeightChanged();
    void rangeLowerChanged();
    void rangeUpperChanged();

private:
    void refresh();

    std::shared_ptr<WeightViewModel> m_viewModel;
    Foundation::Measurement m_boundWeight;
    WriteBack m_writeBack;
    int m_selectionUnit = 0;
    int m_selectionWeight = 0;
    int m_rangeLower = 0;
    int m_rangeUpper = 0;
    bool m_saved = false;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloProfile
