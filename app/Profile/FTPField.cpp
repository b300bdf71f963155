/*
 * Reads and writes the bound FTP as whole watts and turns the zone tables into half-open percent
 * ranges. The value seen at construction is the baseline that the appearance check compares with.
 */
#include "Profile/FTPField.h"

#include <utility>

#include "Profile/WholeNumber.h"
#include "VexloConstants/Zones.h"
#include "VexloContainer/User.h"

namespace VexloProfile {

namespace {

std::array<ZoneRange, 5> ranges(const std::vector<VexloConstants::Zones>& zones)
{
    std::array<ZoneRange, 5> result{};
    for (std::size_t i = 0; i < result.size() && i < zones.size(); ++i) {
        // The table's upper bound is inclusive, so 56 to 75 becomes 56 up to 76; with fewer than
        // five zones the rest stay 0 to 0.
        result[i] = {zones[i].min(), zones[i].max() + 1};
    }
    return result;
}

} // namespace

// The baseline is read from m_data, so that member must stay declared before m_oldValue.
FTPField::FTPField(VexloComponents::Binding<Foundation::Measurement> data, std::shared_ptr<VexloContainer::User> user)
    : m_data(std::move(data)), m_oldValue(wholeNumber(m_data.get().value)), m_user(std::move(user))
{}

std::int64_t FTPField::wholeWatts() const
{
    return wholeNumber(m_data.get().value);
}

void FTPField::setWholeWatts(std::int64_t watts)
{
    auto measurement = m_data.get();
    measurement.value = static_cast<double>(watts);
    m_data.set(measurement);
}

void FTPField::appear()
{
    if (wholeWatts() != m_oldValue && m_user) {
        m_user->setFtpType(manualFtpType);
    }
}

std::array<ZoneRange, 5> FTPField::powerZoneRanges()
{
    return ranges(VexloConstants::Zones::powerZones());
}

std::array<ZoneRange, 5> FTPField::pulseZoneRanges()
{
    return ranges(VexloConstants::Zones::pulseZones());
}

} // namespace VexloProfile
