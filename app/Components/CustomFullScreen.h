#pragma once

namespace VexloComponents {

/// The full-screen cover's frame: on the desktop a resizable sheet that asks for 1280 x 920
/// points, grows without limit and is never laid out smaller than 800 x 600. The cover is up
/// while the presenting screen's flag is true (or while it holds an item); closing the sheet
/// writes false (or no item) back. Thread contract: constants.
struct CustomFullScreen {
    static constexpr double minimumWidth = 800;
    static constexpr double minimumHeight = 600;
    static constexpr double idealWidth = 1280;
    static constexpr double idealHeight = 920;
};

} // namespace VexloComponents
