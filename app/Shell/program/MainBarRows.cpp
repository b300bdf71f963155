#include "MainBarRows.h"

#include <QtQml/qqmlextensionplugin.h>

#include "CatalogueScreenModel.h"
#include "Containers/AppContainer.h"
#include "Containers/ListOfClassContainer.h"

// The rows' QML modules are linked statically.
Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)

namespace VexloShell {

namespace {

/// The class catalogue over the rider's kept catalogue services; a picked class opens its detail.
std::unique_ptr<QObject> makeCatalogue(const MainBarRowContext& context)
{
    auto& container = context.container;
    auto screen = std::make_unique<VexloCatalogue::CatalogueScreenModel>(
        container.getListOfClassContainer()->getListOfClassViewModelDependencies(), container.getMainObjectContext(),
        container.backgroundContext());
    QObject::connect(screen.get(), &VexloCatalogue::CatalogueScreenModel::classRequested, screen.get(),
                     [open = context.open](const QString& uuid) {
                         open({uuid.toStdString(), VexloContainers::Host::classDetails});
                     });
    return screen;
}

} // namespace

std::vector<MainBarRow> mainBarRows()
{
    return {
        {QStringLiteral("listofclass"), QUrl(QStringLiteral("qrc:/VexloCatalogue/qml/CatalogueView.qml")),
         makeCatalogue},
    };
}

} // namespace VexloShell
