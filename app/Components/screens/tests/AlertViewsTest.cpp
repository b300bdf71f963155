#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include "AlertPresenterModel.h"
#include "Components/VEXLODezedozAlerts.h"
#include "ComponentsStringTable.h"
#include "CustomAlertModel.h"
#include "Dispatch/VirtualTimeScheduler.h"

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace VexloComponents {
namespace {

/// One of the module's views in a window of its own, its required properties handed in.
class ViewFixture {
public:
    /// `view { <property>: input }` inside an item of the window.
    ViewFixture(const char* view, const char* property, QObject* input)
    {
        m_engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
        EXPECT_TRUE(addStringTable(m_engine));
        QQmlComponent component(&m_engine);
        component.setData(QByteArray("import QtQuick\nimport VexloComponents\nItem {\n id: root\n width: 1000\n"
                                     " height: 800\n required property QtObject input\n ") +
                              view + " { " + property + ": root.input }\n}",
                          QUrl(QStringLiteral("file:view.qml")));
        m_root.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("input"), QVariant::fromValue(input)}})));
        if (!m_root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        m_root->setParentItem(m_window.contentItem());
        m_window.resize(1000, 800);
        m_window.show();
    }

    /// An item of the window by its object name, popups included.
    QQuickItem* find(const QString& name) const { return find(m_window.contentItem(), name); }

    /// Escape pressed in the window, as the keyboard sends it (shortcuts included).
    void pressEscape()
    {
        m_window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        QTest::keyClick(&m_window, Qt::Key_Escape);
    }

    static QString accessibleName(QQuickItem* item)
    {
        auto* interface = QAccessible::queryAccessibleInterface(item);
        return interface != nullptr ? interface->text(QAccessible::Name) : QString();
    }

    static void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(item, "clicked")) << item->objectName().toStdString();
    }

private:
    static QQuickItem* find(QQuickItem* item, const QString& name)
    {
        if (item->objectName() == name) {
            return item;
        }
        for (auto* child : item->childItems()) {
            if (auto* found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

TEST(AlertViewsTest, TheStandardAlertNamesItsButtonsAndAnswersThePresenterOnce)
{
    AlertPresenterModel presenter;
    std::vector<std::string> log;
    presenter.presenter().present(
        PlatformAlert::make("activity_alert_delete_title", "activity_alert_delete_msg",
                            AlertButton{"activity_alert_delete_first_action", AlertButton::Role::destructive,
                                        [&log] { log.emplace_back("delete"); }},
                            AlertButton{"activity_alert_delete_second_action", AlertButton::Role::cancel, {}}));
    presenter.presenter().present(PlatformAlert::make("Ups!", "error_unknown", std::nullopt, std::nullopt));

    ViewFixture fixture("PlatformAlert", "presenter", &presenter);
    QAccessible::setActive(true);
    auto* first = fixture.find(QStringLiteral("platformAlertButton_0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ViewFixture::accessibleName(first), "Delete");
    EXPECT_EQ(ViewFixture::accessibleName(fixture.find(QStringLiteral("platformAlertButton_1"))), "Cancel");

    ViewFixture::click(first);
    EXPECT_EQ(log, std::vector<std::string>{"delete"});
    // The waiting alert comes up with the default button.
    EXPECT_EQ(presenter.titleKey(), "Ups!");
    auto* ok = fixture.find(QStringLiteral("platformAlertButton_0"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ViewFixture::accessibleName(ok), "OK");
    EXPECT_EQ(fixture.find(QStringLiteral("platformAlertButton_1")), nullptr);
    // Escape closes it without an answer.
    fixture.pressEscape();
    EXPECT_FALSE(presenter.presented());
    EXPECT_EQ(log.size(), 1U);
}

TEST(AlertViewsTest, TheCustomAlertNamesItselfAndItsButtonsAndATapClosesThenActs)
{
    Dispatch::VirtualTimeScheduler main;
    Reactive::Published<bool> shown(true);
    std::vector<std::string> log;
    CustomAlertModel model(
        VEXLODezedozAlerts::removeActivity([&log] { log.emplace_back("remove"); }, [&log] { log.emplace_back("keep"); })
            .alertModel(),
        Binding<bool>::to(shown), main);
    ViewFixture fixture("CustomAlertView", "model", &model);
    QAccessible::setActive(true);

    auto* alert = fixture.find(QStringLiteral("customAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(ViewFixture::accessibleName(alert), "Delete activity");
    EXPECT_EQ(alert->implicitWidth(), 400 + 64) << "a frame of 400 inside 32 of margin";
    auto* remove = fixture.find(QStringLiteral("customAlertButton_0"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(ViewFixture::accessibleName(remove), "Delete");
    EXPECT_EQ(remove->width(), 384);
    EXPECT_EQ(remove->height(), 56);
    EXPECT_EQ(ViewFixture::accessibleName(fixture.find(QStringLiteral("customAlertButton_1"))), "Cancel");

    ViewFixture::click(remove);
    EXPECT_TRUE(log.empty()) << "the tap acts in a later turn";
    main.runUntilIdle();
    EXPECT_FALSE(shown.get());
    EXPECT_EQ(log, std::vector<std::string>{"remove"});
}

TEST(AlertViewsTest, AShortAlertWithoutButtonsKeepsTheNarrowestFrame)
{
    Dispatch::VirtualTimeScheduler main;
    Reactive::Published<bool> shown(true);
    CustomAlertModel model(ModelCusstomAlertView{"Hi", "Short", {}}, Binding<bool>::to(shown), main);
    ViewFixture fixture("CustomAlertView", "model", &model);
    auto* alert = fixture.find(QStringLiteral("customAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->implicitWidth(), 220 + 64);
    // The message stops at three lines.
    EXPECT_EQ(fixture.find(QStringLiteral("customAlertMessage"))->property("maximumLineCount").toInt(), 3);
}

} // namespace
} // namespace VexloComponents
