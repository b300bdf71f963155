/*
 * Checks which renderer is chosen for a described machine. Each case builds a temporary device
 * folder and a fake environment lookup, passes both to inspectMachine, and compares what
 * chooseRenderer makes of the result. The real environment and the real devices are not consulted,
 * so the outcome does not depend on the computer that runs the tests.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "VexloDezedozUI/RendererChoice.h"

namespace VexloDezedozUI {
namespace {

/// A device folder of its own, with the given entries, removed at the end.
class DeviceFolder {
public:
    // The process id keeps parallel test runs apart, and the counter keeps the folders within one
    // run apart. The entries are ordinary files of one zero byte, so neither a GPU nor special
    // rights are needed.
    explicit DeviceFolder(const std::vector<std::string>& entries)
        : m_path(std::filesystem::temp_directory_path() /
                 ("vexlo-dri-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        std::filesystem::create_directories(m_path);
        for (const auto& entry : entries) {
            std::ofstream(m_path / entry).put('\0');
        }
    }
    ~DeviceFolder() { std::filesystem::remove_all(m_path); }
    // Not copyable, because the destructor of a copy would delete the folder while the original
    // still uses it.
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    // Shared by all instances and raised before use, so the first folder ends in 1.
    static inline int s_count = 0;
    std::filesystem::path m_path;
};

TEST(RendererChoiceTest, SoftwareWithoutAGpuOpenGLWithOneAndTheUsersChoiceAlways)
{
    struct Case {
        std::string name;
        std::vector<std::string> devices;
        std::map<std::string, std::string> environment;
        Renderer expected;
    };
    // The cases show an order of precedence. A non-empty user switch wins and gives asAsked,
    // whatever the hardware. Next, Mesa's software switch overrides a render node. Last, a render
    // node means OpenGL and its absence software; "card0" alone is not enough. A variable that is
    // set but empty counts as unset.
    const std::vector<Case> cases{
        {"a render node: OpenGL", {"card0", "renderD128"}, {}, Renderer::openGL},
        {"no render node: software", {}, {}, Renderer::software},
        {"a display card without a render node: software", {"card0"}, {}, Renderer::software},
        {"Mesa made to rasterise on the CPU: software",
         {"renderD128"},
         {{"LIBGL_ALWAYS_SOFTWARE", "1"}},
         Renderer::software},
        {"Mesa's switch in words", {"renderD128"}, {{"LIBGL_ALWAYS_SOFTWARE", "True"}}, Renderer::software},
        {"Mesa's switch off", {"renderD128"}, {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, Renderer::openGL},
        {"Mesa's switch empty", {"renderD128"}, {{"LIBGL_ALWAYS_SOFTWARE", ""}}, Renderer::openGL},
        {"the user asks for OpenGL where there is no GPU", {}, {{"QT_QUICK_BACKEND", "rhi"}}, Renderer::asAsked},
        {"the user asks for software on a GPU", {"renderD128"}, {{"QT_QUICK_BACKEND", "software"}}, Renderer::asAsked},
        {"the older name of the user's switch", {}, {{"QMLSCENE_DEVICE", "rhi"}}, Renderer::asAsked},
        {"the user names the hardware backend's API where there is no GPU",
         {},
         {{"QSG_RHI_BACKEND", "opengl"}},
         Renderer::asAsked},
        {"an empty API is no choice", {}, {{"QSG_RHI_BACKEND", ""}}, Renderer::software},
        {"an empty switch is no choice", {"renderD128"}, {{"QT_QUICK_BACKEND", ""}}, Renderer::openGL},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Lives for one pass of the loop, so the next case starts without this one's entries.
        const DeviceFolder dri(entry.devices);
        // An unset variable gives nullopt and an empty one an empty string; the cases with empty
        // switches depend on that difference. The lambda refers to entry, so it must not outlive
        // the pass.
        const auto environment = [&entry](const char* name) -> std::optional<std::string> {
            const auto found = entry.environment.find(name);
            return found == entry.environment.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(chooseRenderer(inspectMachine(environment, dri.path())), entry.expected);
    }
    // A machine without the device folder at all.
    const auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    // A missing folder must read as no render node, not end in an error.
    EXPECT_EQ(chooseRenderer(inspectMachine(none, "/nonexistent/dri")), Renderer::software);
}

} // namespace
} // namespace VexloDezedozUI
