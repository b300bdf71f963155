#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace VexloShell {

/// Which scene graph draws the program's windows.
enum class Renderer {
    /// The person starting the program named a scene graph backend (QT_QUICK_BACKEND or its older
    /// name QMLSCENE_DEVICE): Qt follows it.
    asAsked,
    /// Qt Quick's software renderer: it repaints only what changed, where OpenGL on a CPU
    /// rasteriser redraws the whole window each frame.
    software,
    /// OpenGL on the machine's GPU.
    openGL,
};

/// What the choice depends on.
struct RendererMachine {
    bool backendAsked = false;
    /// Mesa told to rasterise on the CPU (LIBGL_ALWAYS_SOFTWARE).
    bool softwareOpenGL = false;
    /// A GPU render node (/dev/dri/renderD*) exists.
    bool renderNode = false;
};

/// The user's choice stands; without a GPU render node, or with Mesa made to rasterise on the CPU,
/// the software renderer; otherwise OpenGL.
[[nodiscard]] Renderer chooseRenderer(const RendererMachine& machine);

/// The machine as seen through `environment` (a variable's value, or none when unset) and the
/// device folder `dri`.
[[nodiscard]] RendererMachine inspectMachine(const std::function<std::optional<std::string>(const char*)>& environment,
                                             const std::filesystem::path& dri);

/// Chooses for this process and tells Qt. Call before the QGuiApplication is made and after the
/// web engine's own preparation, which asks for OpenGL (its pages draw under either renderer).
void applyRendererChoice();

} // namespace VexloShell
