#pragma once

namespace VexloComponents {

/// A screen another screen asks the shell to show in its sheet instead of going on: the readiness
/// questionnaire or the device list. The one name of those screens from the start of a class to
/// the shell's sheet.
enum class Sheet { parq, listDevices };

} // namespace VexloComponents
