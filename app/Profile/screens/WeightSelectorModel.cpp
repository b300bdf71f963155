#include "WeightSelectorModel.h"

#include <utility>

#include "Components/UnitAdapters.h"
#include "Profile/WeightViewModel.h"

namespace VexloProfile {

WeightSelectorModel::WeightSelectorModel(const Foundation::Measurement& weight, const Foundation::Unit& unitMass,
                                         WriteBack writeBack, Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(WeightViewModel::make(weight, unitMass, main)), m_writeBack(std::move(writeBack)),
      m_edge(main)
{
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    refresh();
}

WeightSelectorModel::~WeightSelectorModel() = default;

void WeightSelectorModel::refresh()
{
    const auto range = m_viewModel->weightRange();
    const auto unit = static_cast<int>(m_viewModel->selectionUnit.get());
    const auto weight = static_cast<int>(m_viewModel->selectionWeight.get());
    if (unit == m_selectionUnit && weight == m_selectionWeight && range.lower == m_rangeLower &&
        range.upper == m_rangeUpper) {
        return;
    }
    m_selectionUnit = unit;
    m_selectionWeight = weight;
    m_rangeLower = static_cast<int>(range.lower);
    m_rangeUpper = static_cast<int>(range.upper);
    emit selectionChanged();
}

void WeightSelectorModel::setSelectionUnit(int selection)
{
    m_viewModel->selectionUnit = selection;
}

void WeightSelectorModel::setSelectionWeight(int selection)
{
    m_viewModel->selectionWeight = selection;
}

QString WeightSelectorModel::kilogramLabel() const
{
    return QString::fromStdString(
        VexloComponents::WeightAdapter::unitString(Foundation::Units::kilograms(), m_viewModel->weight.get()));
}

QString WeightSelectorModel::poundLabel() const
{
    return QString::fromStdString(
        VexloComponents::WeightAdapter::unitString(Foundation::Units::poundsMass(), m_viewModel->weight.get()));
}

void WeightSelectorModel::saveSelection()
{
    if (m_saved || !m_writeBack) {
        return;
    }
    m_saved = true;
    m_writeBack(m_viewModel->weightInGrams(), m_viewModel->unitMass.get());
}

} // namespace VexloProfile
