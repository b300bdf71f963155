/*
 * Replaces a screen's header facts with a new set, compared fact by fact so that bindings to
 * unchanged ones are left alone.
 */
#include "ClassHeaderModel.h"

#include <utility>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloComponents {

ClassHeaderModel::ClassHeaderModel(QObject* parent) : QObject(parent) {}

// The argument is this method's own object, so its strings and list can be moved out. A field
// added to ClassHeaderFacts needs an assignment here too, or the header keeps its old value.
void ClassHeaderModel::show(ClassHeaderFacts facts)
{
    using Self = ClassHeaderModel;
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_facts.polyline, std::move(facts.polyline), &Self::polylineChanged);
    updates.assign(m_facts.durationText, std::move(facts.durationText), &Self::durationTextChanged);
    updates.assign(m_facts.levelKey, std::move(facts.levelKey), &Self::levelKeyChanged);
    updates.assign(m_facts.languageName, std::move(facts.languageName), &Self::languageNameChanged);
    updates.assign(m_facts.instructorName, std::move(facts.instructorName), &Self::instructorNameChanged);
    updates.assign(m_facts.instructorKnown, facts.instructorKnown, &Self::instructorKnownChanged);
    updates.assign(m_facts.avatarKey, std::move(facts.avatarKey), &Self::avatarKeyChanged);
    updates.assign(m_facts.cadenceZones, std::move(facts.cadenceZones), &Self::cadenceZonesChanged);
}

} // namespace VexloComponents
