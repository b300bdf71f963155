/*
 * Holds the process-wide default identifier, "Log" at first, which threads may read and replace
 * concurrently because both go through one mutex.
 */
#include "LogCentral/GenericLogIdentifier.h"

#include <utility>

namespace LogCentral {

SharedIdentifier::SharedIdentifier(std::string initial) : m_value(std::move(initial)) {}

std::string SharedIdentifier::get() const
{
    const std::scoped_lock lock(m_mutex);
    // The copy is made before the lock is released, so a later `set` cannot alter it.
    return m_value;
}

void SharedIdentifier::set(std::string value)
{
    const std::scoped_lock lock(m_mutex);
    m_value = std::move(value);
}

SharedIdentifier& SharedIdentifier::operator=(std::string value)
{
    set(std::move(value));
    return *this;
}

SharedIdentifier GenericLogIdentifier{"Log"};

} // namespace LogCentral
