#pragma once

namespace VexloConnDevice {

/// A button of a smart bike; the second half of the manager's button event.
enum class BikeButton {
    upButton,
    downButton,
};

} // namespace VexloConnDevice
