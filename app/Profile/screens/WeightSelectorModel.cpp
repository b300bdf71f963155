/*
 * Puts a weight view model behind Qt properties. Setters write into the view model, and the
 * integers QML reads are copies that refresh() fills when the view model announces a change. The
 * result leaves through a callback, which saveSelection() runs at most once.
 */
#include "WeightSelectorModel.h"

#include <utility>

#include "Components/UnitAdapters.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Profile/WeightViewModel.h"

namespace VexloProfile {

WeightSelectorModel::WeightSelectorModel(const Foundation::Measurement& weight, const Foundation::Unit& unitMass,
                                         WriteBack writeBack, Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(WeightViewModel::make(weight, unitMass, main)), m_boundWeight(weight),
      m_writeBack(std::move(writeBack)), m_edge(main)
{
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    // The first copy is taken by hand, so the getters hold the view model's values before any
    // change is announced.
    refresh();
}

WeightSelectorModel::~WeightSelectorModel() = default;

void WeightSelectorModel::refresh()
{
    const auto range = m_viewModel->weightRange();
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_selectionUnit, static_cast<int>(m_viewModel->selectionUnit.get()),
                   &WeightSelectorModel::selectionUnitChanged);
    updates.assign(m_selectionWeight, static_cast<int>(m_viewModel->selectionWeight.get()),
                   &WeightSelectorModel::selectionWeightChanged);
    updates.assign(m_rangeLower, static_cast<int>(range.lower), &WeightSelectorModel::rangeLowerChanged);
    updates.assign(m_rangeUpper, static_cast<int>(range.upper), &WeightSelectorModel::rangeUpperChanged);
}

void WeightSelectorModel::setSelectionUnit(int selection)
{
    // The cached m_selectionUnit is left alone here; refresh() brings the new value back and
    // announces it.
    m_viewModel->selectionUnit = selection;
}

void WeightSelectorModel::setSelectionWeight(int selection)
{
    m_viewModel->selectionWeight = selection;
}

QString WeightSelectorModel::kilogramLabel() const
{
    // Built from the weight handed in, not the current pick, so the label can be CONSTANT.
    return QString::fromStdString(
        VexloComponents::WeightAdapter::unitString(Foundation::Units::kilograms(), m_boundWeight));
}

QString WeightSelectorModel::poundLabel() const
{
    return QString::fromStdString(
        VexloComponents::WeightAdapter::unitString(Foundation::Units::poundsMass(), m_boundWeight));
}

void WeightSelectorModel::saveSelection()
{
    if (m_saved || !m_writeBack) {
        return;
    }
    // Set before the callback, so a call back into saveSelection() from it returns at once.
    m_saved = true;
    m_writeBack(m_viewModel->weightInGrams(), m_viewModel->unitMass.get());
}

} // namespace VexloProfile
