#pragma once

#include <string>

namespace VexloContainers {
class Deeplinker;
}

namespace VexloShell {

/// Where links from outside go: the link of the program's own launch and those a later launch
/// hands over (SingleInstance) are checked (IncomingLink) and then handed to the deep linker;
/// an empty link only asks for the window and changes nothing here.
/// Thread contract: the main thread; the deep linker must outlive it.
class IncomingLinkRouter {
public:
    explicit IncomingLinkRouter(VexloContainers::Deeplinker& deeplinker) : m_deeplinker(&deeplinker) {}

    void open(const std::string& link) const;

private:
    VexloContainers::Deeplinker* m_deeplinker;
};

} // namespace VexloShell
