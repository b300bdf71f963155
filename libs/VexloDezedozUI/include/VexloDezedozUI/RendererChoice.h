#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Which scene graph draws a process's Qt Quick windows. The program and every tool that shows its
/// screens (the previews, the gallery) choose the same way, so a picture or a measurement taken
/// through a tool is what the program draws on that machine.
enum class Renderer {
    /// The person starting the process named a scene graph backend (QT_QUICK_BACKEND or its older
    /// name QMLSCENE_DEVICE) or a graphics API for Qt's hardware backend (QSG_RHI_BACKEND): Qt
    /// follows it.
    asAsked,
    /// Qt Quick's software renderer: it repaints only what changed, where OpenGL on a CPU
    /// rasteriser redraws the whole window each frame.
    software,
    /// OpenGL on the machine's GPU.
    openGL,
};

/// What the choice depends on.
struct VEXLODEZEDOZUI_EXPORT RendererMachine {
    /// QT_QUICK_BACKEND, QMLSCENE_DEVICE or QSG_RHI_BACKEND is set and not empty.
    bool backendAsked = false;
    /// Mesa told to rasterise on the CPU (LIBGL_ALWAYS_SOFTWARE).
    bool softwareOpenGL = false;
    /// A GPU render node (/dev/dri/renderD*) exists.
    bool renderNode = false;
};

/// The user's choice stands; without a GPU render node, or with Mesa made to rasterise on the CPU,
/// the software renderer; otherwise OpenGL.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT Renderer chooseRenderer(const RendererMachine& machine);

/// The machine as seen through `environment` (a variable's value, or none when unset) and the
/// device folder `dri`.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT RendererMachine inspectMachine(
    const std::function<std::optional<std::string>(const char*)>& environment, const std::filesystem::path& dri);

/// Chooses for this process (its environment, /dev/dri) and tells Qt. Call first in main, before
/// the QGuiApplication is made: Qt reads the choice when it makes its first window. A later
/// request for OpenGL (the web engine's shared context) then finds the software renderer and
/// stands aside; its pages draw under either renderer.
VEXLODEZEDOZUI_EXPORT void applyRendererChoice();

} // namespace VexloDezedozUI
