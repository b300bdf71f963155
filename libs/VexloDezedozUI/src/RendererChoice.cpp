/*
 * Chooses how Qt Quick draws, from the environment and the graphics devices present.
 * applyRendererChoice() has inspectMachine() gather the facts, chooseRenderer() decide from them
 * alone, and then hands the result to Qt. The environment and the device folder are parameters of
 * the inspection, so it can run on made-up values. Qt takes the graphics API only before the first
 * window is set up, so the choice has to be applied early.
 */
#include "VexloDezedozUI/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace VexloDezedozUI {

namespace {

/// As Mesa reads its switches: "1", "true", "yes" or "y", in any letter case.
bool switchedOn(const std::optional<std::string>& value)
{
    if (!value) {
        return false;
    }
    std::string lower = *value;
    // The letter is taken as unsigned char because std::tolower is undefined for negative values.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return lower == "1" || lower == "true" || lower == "yes" || lower == "y";
}

bool hasRenderNode(const std::filesystem::path& dri)
{
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop ends
    // and the answer is false.
    for (std::filesystem::directory_iterator entry(dri, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

} // namespace

Renderer chooseRenderer(const RendererMachine& machine)
{
    // Comes first, so an explicit request wins even on a machine with no render node.
    if (machine.backendAsked) {
        return Renderer::asAsked;
    }
    // Either reason is enough: a render node does not help when software OpenGL is switched on.
    if (machine.softwareOpenGL || !machine.renderNode) {
        return Renderer::software;
    }
    return Renderer::openGL;
}

RendererMachine inspectMachine(const std::function<std::optional<std::string>(const char*)>& environment,
                               const std::filesystem::path& dri)
{
    const auto named = [&environment](const char* name) {
        const auto value = environment(name);
        // A variable set to an empty string counts as not set.
        return value && !value->empty();
    };
    return RendererMachine{.backendAsked =
                               named("QT_QUICK_BACKEND") || named("QMLSCENE_DEVICE") || named("QSG_RHI_BACKEND"),
                           .softwareOpenGL = switchedOn(environment("LIBGL_ALWAYS_SOFTWARE")),
                           .renderNode = hasRenderNode(dri)};
}

void applyRendererChoice()
{
    const auto environment = [](const char* name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name)) {
            // Copied, since a later change to the environment may invalidate the pointer from
            // getenv.
            return std::string(value);
        }
        return std::nullopt;
    };
    switch (chooseRenderer(inspectMachine(environment, "/dev/dri"))) {
    case Renderer::software:
        // A backend of its own: an OpenGL request made later applies to the other one.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        break;
    case Renderer::openGL:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        break;
    // Nothing is set, which leaves Qt to follow the variables itself.
    case Renderer::asAsked:
        break;
    }
}

} // namespace VexloDezedozUI
