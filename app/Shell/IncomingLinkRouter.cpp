/*
 * Passes a non-empty link to the deep linker, but only as the address that IncomingLink::accept()
 * returns.
 */
#include "Shell/IncomingLinkRouter.h"

#include "Containers/Deeplinker.h"
#include "Shell/IncomingLink.h"

namespace VexloShell {

void IncomingLinkRouter::open(const std::string& link) const
{
    if (link.empty()) {
        return;
    }
    if (auto url = IncomingLink::accept(link)) {
        m_deeplinker->handle(*url);
    }
}

} // namespace VexloShell
