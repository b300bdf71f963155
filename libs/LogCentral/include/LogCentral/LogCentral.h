#pragma once

/// Umbrella header of the logging facade.
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/LogLevel.h"
#include "LogCentral/LogMessage.h"
#include "LogCentral/Logger.h"
#include "LogCentral/Logging.h"
#include "LogCentral/PrintDebugLogging.h"
#include "LogCentral/PrintLogging.h"
#include "LogCentral/ReadWriteLock.h"
