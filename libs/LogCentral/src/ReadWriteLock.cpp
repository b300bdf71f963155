/*
 * Stores the label; the locking itself is in the header's templates.
 */
#include "LogCentral/ReadWriteLock.h"

namespace LogCentral {

ReadWriteLock::ReadWriteLock(std::string label) : m_label(std::move(label)) {}

} // namespace LogCentral
