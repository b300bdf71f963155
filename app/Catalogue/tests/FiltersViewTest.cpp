#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "Catalogue/FilterDurationService.h"
#include "Catalogue/FilterInstructorService.h"
#include "Catalogue/FilterLanguageService.h"
#include "Catalogue/FilterLevelService.h"
#include "Catalogue/FiltersService.h"
#include "ComponentsStringTable.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "FiltersScreenModel.h"

namespace VexloCatalogue {
namespace {

/// The items under `root` named `name`, in the order they are laid out.
std::vector<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    std::vector<QQuickItem*> found;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->objectName() == name) {
            found.push_back(item);
        }
        for (auto* child : item->childItems()) {
            visit(child);
        }
    };
    visit(root);
    return found;
}

// The filters on their own show the chips of the filter set they are given, and a chip pressed
// there is that set's choice.
TEST(FiltersViewTest, TheFiltersViewShowsItsSetsChipsAndAChipChangesTheSet)
{
    Dispatch::VirtualTimeScheduler main;
    const auto filters = std::make_shared<FiltersService>(
        std::make_shared<FilterDurationService>(), std::make_shared<FilterLevelService>(),
        std::make_shared<FilterLanguageService>(), std::make_shared<FilterInstructorService>(nullptr, nullptr));
    FiltersScreenModel model(filters, nullptr, main);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    ASSERT_TRUE(VexloComponents::addStringTable(engine));
    QQmlComponent component(&engine);
    component.setData("import VexloCatalogue\nFilters { width: 800; height: 600 }",
                      QUrl(QStringLiteral("file:filters.qml")));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();

    // Durations, levels and languages, then the instructors' slot.
    const auto sections = itemsNamed(view.get(), QStringLiteral("filterSection"));
    ASSERT_EQ(sections.size(), 3U);
    EXPECT_EQ(itemsNamed(view.get(), QStringLiteral("instructorSectionSlot")).size(), 1U);
    const auto levels = itemsNamed(sections[1], QStringLiteral("filterChip"));
    ASSERT_EQ(levels.size(), 4U);
    ASSERT_EQ(levels[2]->property("label").toString(), QStringLiteral("LEVEL.HARD"));

    QMetaObject::invokeMethod(levels[2], "toggled", Q_ARG(bool, true));
    EXPECT_TRUE(filters->filterLevelService().isChosen(LevelFilter::hard));
    main.runUntilIdle();
    EXPECT_TRUE(levels[2]->property("selected").toBool()) << "the chip shows the set's choice";

    // Chosen elsewhere (the catalogue's own sheet), it shows here too.
    filters->filterLangageService().flagOf(LanguageFilter::en) = true;
    main.runUntilIdle();
    const auto languages = itemsNamed(sections[2], QStringLiteral("filterChip"));
    ASSERT_EQ(languages.size(), 2U);
    EXPECT_TRUE(languages[1]->property("selected").toBool());
}

} // namespace
} // namespace VexloCatalogue
