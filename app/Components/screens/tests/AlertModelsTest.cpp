#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "AlertPresenterModel.h"
#include "Components/VEXLODezedozAlerts.h"
#include "CustomAlertModel.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "OpenInBrowser.h"
#include "TabItems.h"
#include "VexloDezedozUI/ColorTheme.h"

namespace VexloComponents {

/// Takes the addresses handed to the desktop, in place of the browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

QColor catalogueColor(std::string_view name)
{
    const auto rgba = VexloDezedozUI::ColorCatalogue::darkTheme().color(name).value();
    return QColor(rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

TEST(AlertPresenterModelTest, TheViewSeesTheAlertOnScreenAndItsAnswerActsOnce)
{
    AlertPresenterModel model;
    int changed = 0;
    QObject::connect(&model, &AlertPresenterModel::alertIdChanged, [&changed] { ++changed; });
    std::vector<std::string> log;
    model.presenter().present(PlatformAlert::make(
        "title", "message",
        AlertButton{"delete", AlertButton::Role::destructive, [&log] { log.emplace_back("delete"); }},
        AlertButton{"keep", AlertButton::Role::cancel, {}}));
    model.presenter().present(PlatformAlert::make("next", "m", std::nullopt, std::nullopt));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(model.presented());
    EXPECT_EQ(model.titleKey(), "title");
    EXPECT_EQ(model.messageKey(), "message");
    EXPECT_EQ(model.buttons(),
              (QList<AlertButtonItem>{{"delete", AlertButtonRole::Destructive}, {"keep", AlertButtonRole::Cancel}}));

    const auto first = model.alertId();
    model.press(first, 0);
    model.press(first, 0); // the second click of a double click
    EXPECT_EQ(log, std::vector<std::string>{"delete"});
    EXPECT_EQ(model.titleKey(), "next");
    EXPECT_EQ(model.buttons(), (QList<AlertButtonItem>{{"Ok", AlertButtonRole::Default}}));

    model.press(model.alertId(), -1);
    model.dismiss(model.alertId());
    EXPECT_FALSE(model.presented());
    EXPECT_EQ(model.alertId(), 0);
    EXPECT_TRUE(model.titleKey().isEmpty());
    EXPECT_TRUE(model.buttons().isEmpty());
}

TEST(CustomAlertModelTest, TheCataloguesButtonsKeepTheirLooksAndATapClosesThenActs)
{
    Dispatch::VirtualTimeScheduler main;
    Reactive::Published<bool> shown(true);
    std::vector<std::string> log;
    auto model = std::make_unique<CustomAlertModel>(
        VEXLODezedozAlerts::endInGame([&log, &shown] { log.push_back(shown.get() ? "save (shown)" : "save (closed)"); },
                                      [&log] { log.emplace_back("continue"); })
            .alertModel(),
        Binding<bool>::to(shown), main);
    EXPECT_EQ(model->title(), "PLAYER.ALERT.ENDSESSION.TITLE");
    EXPECT_EQ(model->descriptionText(), "PLAYER.ALERT.ENDSESSION.MSG");
    const auto buttons = model->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0].title, "PLAYER.BTN.CLOSE.TEXT");
    EXPECT_EQ(buttons[0].look, CustomAlertLook::Solid);
    EXPECT_EQ(buttons[0].color, catalogueColor("zone5"));
    EXPECT_EQ(buttons[0].contentColor, QColor(255, 255, 255));
    EXPECT_EQ(buttons[0].font, "bodyL");
    EXPECT_EQ(buttons[1].look, CustomAlertLook::Named);
    EXPECT_EQ(buttons[1].lookName, "outlineWhite");

    int closed = 0;
    QObject::connect(model.get(), &CustomAlertModel::showAlertCloseChanged, [&closed] { ++closed; });
    model->tap(0);
    EXPECT_TRUE(model->showAlertClose());
    main.runUntilIdle();
    EXPECT_FALSE(model->showAlertClose());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log, std::vector<std::string>{"save (closed)"});

    // A tap whose turn comes after the model has gone still closes and acts.
    model->tap(1);
    model.reset();
    main.runUntilIdle();
    EXPECT_TRUE(shown.get());
    EXPECT_EQ(log.back(), "continue");
}

TEST(TabItemsTest, TheSelectedTabIsInThePrimaryColourTheOthersInWhiteAtSixtyPercent)
{
    EXPECT_EQ(TabItems::tint(3, 3), catalogueColor("primary"));
    const auto other = TabItems::tint(3, 4);
    EXPECT_EQ(other.rgb(), QColor(255, 255, 255).rgb());
    EXPECT_NEAR(other.alphaF(), 0.6, 0.01);
    const auto tabs = TabItems::mainBarTabs();
    ASSERT_EQ(tabs.size(), 6);
    EXPECT_EQ(tabs[1].icon, "list.bullet");
    EXPECT_EQ(tabs[5].titleKey, "TABBAR.TITLE.CONFIGURATION");
}

TEST(OpenInBrowserTest, AnAddressGoesToTheDesktopAndNoAddressDoesNothing)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    openInBrowser(std::nullopt);
    EXPECT_TRUE(catcher.urls.isEmpty());
    openInBrowser(QUrl(QStringLiteral("https://vexlo.example/delete-account")));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://vexlo.example/delete-account"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace
} // namespace VexloComponents

#include "AlertModelsTest.moc"
