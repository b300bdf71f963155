/*
 * Loads the banner's dismissal flag once at construction, combines it with the link state to
 * decide visibility, and records a dismissal in both the user defaults and the published value.
 */
#include "Connections/ConnectSection.h"

#include <utility>

#include "Domain/VexloUserDefaults.h"
#include "Foundation/UserDefaults.h"

namespace VexloConnections {

ConnectSection::ConnectSection(std::shared_ptr<Foundation::UserDefaults> defaults) : m_defaults(std::move(defaults))
{
    if (auto stored = m_defaults->object(showConnectKey)) {
        if (const auto* flag = stored->asBoolean()) {
            showConnect = *flag;
        }
    }
}

bool ConnectSection::isShown(bool isConnected) const
{
    return showConnect.get().value_or(true) && !isConnected;
}

void ConnectSection::dontShowAgain()
{
    VexloDomain::VexloUserDefaults::setBool(false, showConnectKey, *m_defaults);
    // The store is not read again after construction, so without this line isShown would keep
    // returning the old answer.
    showConnect = false;
}

} // namespace VexloConnections
