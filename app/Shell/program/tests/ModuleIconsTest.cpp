#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include "TestSupport/FailOnQmlWarnings.h"

Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)
Q_IMPORT_QML_PLUGIN(VexloConnectionsPlugin)
Q_IMPORT_QML_PLUGIN(VexloDashboardPlugin)
Q_IMPORT_QML_PLUGIN(VexloDevicesPlugin)
Q_IMPORT_QML_PLUGIN(VexloHistoryPlugin)
Q_IMPORT_QML_PLUGIN(VexloSettingsPlugin)
Q_IMPORT_QML_PLUGIN(VexloWorkoutScreenPlugin)

namespace {

/// A module and icons its screens draw by name from the folders it registers.
struct ModuleIcons {
    const char* uri;
    std::vector<std::string> icons;
};

/// Whether the kit's image table has a file for `icon`, asked from QML in `engine` after `imports`.
bool found(QQmlEngine& engine, const std::string& imports, const std::string& icon)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray::fromStdString("import QtQml\nimport VexloDezedozUI\n" + imports +
                                                "\nQtObject { readonly property bool found: ImageAssets.contains(\"" +
                                                icon + "\") }"),
                      QUrl(QStringLiteral("file:icons.qml")));
    const std::unique_ptr<QObject> object(component.create());
    if (!object) {
        std::cerr << component.errorString().toStdString();
        return false;
    }
    return object->property("found").toBool();
}

/// None of the icons is found before the module is imported, each is after.
bool foundOnlyOnceImported(const ModuleIcons& module)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    bool right = true;
    for (const auto& icon : module.icons) {
        if (found(engine, "", icon)) {
            std::cerr << icon << " is found before " << module.uri << " is imported\n";
            right = false;
        }
    }
    const std::string imports = std::string("import ") + module.uri;
    for (const auto& icon : module.icons) {
        if (!found(engine, imports, icon)) {
            std::cerr << icon << " is not found once " << module.uri << " is imported\n";
            right = false;
        }
    }
    return right;
}

/// The check in a process of its own, which ends at once with its answer (the application object
/// of the process is not taken down).
[[noreturn]] void importAlone(const ModuleIcons& module)
{
    std::_Exit(foundOnlyOnceImported(module) ? EXIT_SUCCESS : EXIT_FAILURE);
}

// Each module registers its icon folders when an engine imports it, with no QML of its own run:
// a module whose plugin registers nothing, or the wrong folder, fails its row. Each row runs in a
// fresh process, since the image table is the process's.
TEST(ModuleIcons, EachModuleRegistersItsFoldersWhenImported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<ModuleIcons> modules{
        {"VexloCatalogue", {"icon-filter", "icon-person"}},
        {"VexloComponents", {"home", "checkmark"}},
        {"VexloConnections", {"btn_strava_connectwith_orange"}},
        {"VexloDashboard", {"reload"}},
        {"VexloDevices", {"hrIcon", "icon-chevron-right"}},
        {"VexloHistory", {"trash", "square.grid.2x2"}},
        // The settings rows draw the devices' and the catalogue's icons.
        {"VexloSettings", {"icon-chevron-right", "deviceOn", "icon-person"}},
        {"VexloWorkoutScreen", {"icon-play", "icon-chevron-next"}},
    };
    for (const auto& module : modules) {
        SCOPED_TRACE(module.uri);
        EXPECT_EXIT(importAlone(module), ::testing::ExitedWithCode(EXIT_SUCCESS), "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSupport::failTestsOnQmlWarnings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
