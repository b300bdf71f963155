#pragma once

/// Umbrella header of the dispatch layer.
#include "Dispatch/CancellationToken.h"
#include "Dispatch/DispatchError.h"
#include "Dispatch/DispatchQueue.h"
#include "Dispatch/MainQueueBinding.h"
#include "Dispatch/Scheduler.h"
#include "Dispatch/ThreadPoolScheduler.h"
#include "Dispatch/Time.h"
#include "Dispatch/VirtualTimeScheduler.h"
