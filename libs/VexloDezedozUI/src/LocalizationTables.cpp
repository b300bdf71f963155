#include "VexloDezedozUI/LocalizationTables.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include "Localization.h"

namespace VexloDezedozUI {

namespace {

int localizationTypeId()
{
    return qmlTypeId("VexloDezedozUI", 1, 0, "Localization");
}

} // namespace

bool addLocalizationTable(QQmlEngine& engine, const QString& path)
{
    int typeId = localizationTypeId();
    if (typeId < 0) {
        // The kit's types are registered when an engine first imports the module.
        QQmlComponent probe(&engine);
        probe.setData("import QtQml\nimport VexloDezedozUI\nQtObject {}\n", QUrl());
        typeId = localizationTypeId();
    }
    // The engine's own singleton, made now when no view has asked for it yet.
    auto* localization = typeId < 0 ? nullptr : engine.singletonInstance<Localization*>(typeId);
    return localization != nullptr && localization->addTable(path);
}

StringTable stringTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray json = file.readAll();
    return StringTable::fromJson(std::string_view(json.constData(), static_cast<std::size_t>(json.size())))
        .value_or(StringTable{});
}

} // namespace VexloDezedozUI
