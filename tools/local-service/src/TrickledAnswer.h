#pragma once

#include <chrono>

#include <httplib.h>

#include "StopSignal.h"

namespace LocalService {

/// Feeds the body of `res` a few bytes at a time, evenly over `over`, as a slow line would: the
/// answer's status and headers go out at once, its body arrives whole but late. A body set as
/// text and one served by a content provider of known length (the video's slices) are both fed
/// so; an answer without a body is left as it is. A wait ends, and the answer with it, when the
/// service stops. Called by the worker that answers the request, before the answer goes out.
void trickleAnswer(httplib::Response& res, std::chrono::milliseconds over, const StopSignal& stop);

} // namespace LocalService
