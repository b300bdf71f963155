// A view test whose QML has a deliberate TypeError: its test passes, the QML warning must fail it.

#include <memory>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

TEST(PlantedQmlWarning, ATypeErrorFailsTheTest)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "Item {\n"
                                        "    property var nothing: null\n"
                                        "    width: nothing.width\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/planted/PlantedTypeError.qml")));
    const std::unique_ptr<QObject> item(component.create());
    EXPECT_NE(item, nullptr);
}
