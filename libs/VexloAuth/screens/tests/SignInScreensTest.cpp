#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/LogLevel.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuthScreens/AuthStringTable.h"
#include "VexloAuthScreens/SignInViewFactory.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerControllerHandle.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "support/FakeBioMetricIDAuth.h"
#include "support/RecordingSink.h"
#include "support/SecretServiceSession.h"
#include "support/UserService.h"

using namespace VexloAuth;

namespace {

constexpr const char* kRider = "rider@vexlo.test";
constexpr const char* kRiderPassword = "rider-password";
const std::filesystem::path kScreenshots = VEXLO_SIGNIN_SCREENSHOTS;

// Turns Qt's loop (and with it the main queue) until `done` holds; false after `bound`. Between
// turns it waits for the next event (a short timer wakes it for changes no event announces)
// instead of spinning.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(30))
{
    QDeadlineTimer deadline(bound);
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The sign-in screens over real parts: the local service in this process, a private keyring,
// the Qt loop as the main queue, the real QML module and the program's intro video.
class SignInScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& keyring = VexloKeychain::testing::SecretServiceSession::shared();
        ASSERT_TRUE(keyring.ready()) << keyring.failure();
        auto& service = VexloApiUser::testing::userService();
        service.clearFaults();
        service.clearRecorded();
        (void)Foundation::UserDefaults::standard()->removeObject("UsernameLogged");
        (void)Foundation::UserDefaults::standard()->removeObject("userUUIDLogged");
        for (auto itemClass : {VexloKeychain::ItemClass::internetPassword, VexloKeychain::ItemClass::genericPassword}) {
            m_storage->remove(itemClass, {});
        }
        m_http = std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
        m_client = std::make_unique<VexloApiUser::UserClient>(
            m_http, VexloApiUser::ServiceAccount{VexloApiUser::testing::kServiceAccount,
                                                 VexloApiUser::testing::kServicePassword});
        m_container = std::make_unique<AuthContainer>(
            *m_client, m_manager, Foundation::Url::parse("file://" + std::string(VEXLO_SIGNIN_VIDEO)).value(),
            "127.0.0.1");
        m_authentication = std::make_unique<Authentication>(*m_container);
        m_model = SignInViewFactory(*m_container, *m_authentication).makeAnAuthView();
        ASSERT_TRUE(QFile::exists(QStringLiteral(":/VexloAuth/strings/en.json")));
    }

    void TearDown() override
    {
        m_root.reset();
        m_window.reset();
        m_video.reset();
        VexloApiUser::testing::userService().clearFaults();
    }

    // Shows the entry screen in a 1440 by 900 window, the intro video handed in as the program does.
    void show()
    {
        m_engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
        ASSERT_TRUE(VexloAuth::addStringTable(m_engine));
        m_video = std::make_unique<VexloPlayer::PlayerControllerHandle>(VexloPlayer::PlayerControllerWrapped::make(
            VexloPlayer::makeQtMediaPlatform(VexloPlayer::QtMediaUse::playback,
                                             VexloPlayer::QtMediaSources::networkAndLocal),
            m_container->videoURL().absoluteString(), m_mainLoop));
        m_engine.rootContext()->setContextProperty(QStringLiteral("introController"), m_video.get());
        QQmlComponent video(&m_engine);
        video.setData("import QtQuick\nimport VexloDezedozUI\nimport VexloPlayer\nComponent { VideoPresentation { "
                      "controller: introController; "
                      "veilColor: Theme.black } }",
                      QUrl(QStringLiteral("file:intro.qml")));
        m_introVideo.reset(video.create());
        ASSERT_TRUE(m_introVideo) << video.errorString().toStdString();

        QQmlComponent screen(&m_engine);
        screen.setData("import QtQuick\nimport VexloAuth\nAuthView {}", QUrl(QStringLiteral("file:screen.qml")));
        ASSERT_TRUE(screen.isReady()) << screen.errorString().toStdString();
        m_root.reset(qobject_cast<QQuickItem*>(screen.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
             {QStringLiteral("introVideo"), QVariant::fromValue(m_introVideo.get())}})));
        ASSERT_TRUE(m_root) << screen.errorString().toStdString();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1440, 900);
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(QSizeF(1440, 900));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // Laid out: the bar sits at the bottom of the window.
        ASSERT_TRUE(waitUntil([&] {
            auto* login = find("login_title_text");
            return login && login->width() > 0 && login->mapToScene(QPointF(0, 0)).y() > 450;
        }));
    }

    QQuickItem* find(const char* name) const { return m_root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    // The text input inside one of the kit's titled fields.
    QQuickItem* input(const char* field) const
    {
        auto* wrapper = find(field);
        return wrapper ? qvariant_cast<QQuickItem*>(wrapper->property("input")) : nullptr;
    }
    // Presses a button found by its object name: its clicked signal runs the screen's own handler.
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << item->objectName().toStdString();
        ASSERT_TRUE(QMetaObject::invokeMethod(item, "clicked")) << item->objectName().toStdString();
    }
    void type(QQuickItem* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus() && m_window->isActive(); }));
        const QString before = field->property("text").toString();
        for (const QChar character : text) {
            QTest::keyClick(m_window.get(), character.toLatin1());
        }
        ASSERT_EQ(field->property("text").toString(), before + text);
    }
    // Waits for the panels' move to end and the intro video's first picture, then saves the window.
    void screenshot(const char* name)
    {
        ASSERT_TRUE(waitUntil([&] { return find("entryPanel")->width() == (m_model->showLogin() ? 960 : 1440); }));
        ASSERT_TRUE(waitUntil([&] {
            auto* shown = find("introVideo");
            auto* video = shown ? qvariant_cast<QQuickItem*>(shown->property("item")) : nullptr;
            return video && video->property("readyForDisplay").toBool();
        })) << "the intro video showed no picture";
        std::filesystem::create_directories(kScreenshots);
        const QImage image = m_window->grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QString::fromStdString((kScreenshots / name).string())));
    }
    void openLoginForm()
    {
        click(find("login_title_text"));
        ASSERT_TRUE(m_model->showLogin());
        ASSERT_TRUE(waitUntil([&] { return find("loginView") != nullptr && find("doLoginButton") != nullptr; }));
        // The panels have finished their move, so the form's controls are where they are drawn.
        ASSERT_TRUE(waitUntil([&] {
            auto* form = find("loginView");
            return form->mapToScene(QPointF(0, 0)).x() == 960 && find("doLoginButton")->width() > 0;
        }));
    }
    LoginFormModel& form() const
    {
        EXPECT_NE(m_model->loginForm(), nullptr);
        return *m_model->loginForm();
    }

    DispatchQt::QtMainLoopScheduler m_mainLoop;
    Dispatch::MainQueueBinding m_binding = Dispatch::DispatchQueue::bindMain(m_mainLoop).value();
    std::shared_ptr<VexloKeychain::KeychainStorage> m_storage = VexloKeychain::KeychainStorage::makeDefault();
    VexloKeychain::SecureManager m_manager{
        VexloKeychain::SecureEnclaveHelper::accessControl(),
        std::make_shared<VexloKeychain::QueryBuilder>("com.vexlo.VexloDezedoz", std::nullopt), m_storage};
    std::shared_ptr<const VexloHttpFetcher::Client> m_http;
    std::unique_ptr<VexloApiUser::UserClient> m_client;
    std::unique_ptr<AuthContainer> m_container;
    std::unique_ptr<Authentication> m_authentication;
    std::unique_ptr<AuthScreenModel> m_model;
    QQmlEngine m_engine;
    std::unique_ptr<VexloPlayer::PlayerControllerHandle> m_video;
    std::unique_ptr<QObject> m_introVideo;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
};

} // namespace

TEST_F(SignInScreensTest, TypedRiderSignsInThroughTheForm)
{
    show();
    // The entry bar shows its texts, not its keys (its table is added once the screen is made).
    EXPECT_EQ(find("login_title_text")->property("text").toString(), QStringLiteral("Log in"));
    EXPECT_EQ(find("register_title_label")->property("text").toString(), QStringLiteral("Create account"));
    screenshot("entry.png");
    openLoginForm();
    screenshot("login-empty.png");
    type(input("usernameTextField"), QString::fromLatin1(kRider));
    // No password stored for the name: the slot beside it is a clear sliver, no button.
    EXPECT_LT(find("biometricSlot")->width(), 1.0);
    EXPECT_FALSE(form().biometricButtonVisible());
    type(input("passwordTextField"), QString::fromLatin1(kRiderPassword));
    click(find("doLoginButton"));
    // The button stays enabled while the sign-in runs; a second press sends nothing.
    EXPECT_TRUE(form().viewModel().loading.get());
    EXPECT_TRUE(find("doLoginButton")->isEnabled());
    click(find("doLoginButton"));
    ASSERT_TRUE(waitUntil([] { return UserIdPublished().get().has_value(); }));
    const auto recorded = VexloApiUser::testing::userService().recorded();
    EXPECT_EQ(std::ranges::count_if(recorded,
                                    [](const nlohmann::json& request) {
                                        return request.at("path") == "/auth/realms/vexlo/protocol/openid-connect/token";
                                    }),
              1);
    ASSERT_TRUE(waitUntil([&] { return !form().loading(); }));
    EXPECT_FALSE(form().alertPresented());
    EXPECT_FALSE(find("doLoginButton")->isEnabled()) << "the start-up after the sign-in runs";
    // The tokens are in the Secret Service.
    auto keychain = *m_container->resolveKeychainController();
    EXPECT_TRUE(keychain.getAccesstoken().has_value());
    EXPECT_TRUE(keychain.getRefreshToken().has_value());
}

TEST_F(SignInScreensTest, ARememberedRiderSeesTheLogoInTheMiddleAndTheFormPreFilled)
{
    (void)Foundation::UserDefaults::standard()->set("UsernameLogged", std::string(kRider));
    m_authentication = std::make_unique<Authentication>(*m_container);
    m_model = SignInViewFactory(*m_container, *m_authentication).makeAnAuthView();
    show();
    ASSERT_EQ(m_model->rememberedUsername(), QString::fromLatin1(kRider));
    // The spacers above and below the logo share the height the logo leaves: it sits in the
    // middle of the panel. The bar stays 64 above the bottom edge.
    auto* logo = find("logo");
    ASSERT_TRUE(waitUntil([&] { return logo->height() == 300; }));
    const double top = logo->mapToScene(QPointF(0, 0)).y();
    EXPECT_NEAR(top, (900.0 - 300.0) / 2, 1.0);
    auto* bar = find("buttonBar");
    EXPECT_NEAR(bar->mapToScene(QPointF(0, bar->height())).y(), 900.0 - 64, 1.0);
    screenshot("entry-remembered.png");
    openLoginForm();
    EXPECT_EQ(input("usernameTextField")->property("text").toString(), QString::fromLatin1(kRider));
    // The back button: chevron and title in the large body font, padded 8 / 8 / 8 / 16.
    auto* back = find("backButton");
    EXPECT_TRUE(find("backChevron")->isVisible());
    EXPECT_EQ(back->property("font").value<QFont>().pixelSize(), 20);
    EXPECT_EQ(back->property("leftPadding").toReal(), 8);
    EXPECT_EQ(back->property("rightPadding").toReal(), 16);
    EXPECT_EQ(back->property("topPadding").toReal(), 8);
    EXPECT_EQ(back->property("bottomPadding").toReal(), 8);
    screenshot("login-remembered.png");
}

// A rider who signed in before, on a machine with a reader: the entry screen's prompt with the
// fingerprint button, the same button beside the pre-filled e-mail in the form; a press with the
// finger proved signs in with the stored password, one turn of the button more for each value
// `animate` publishes.
TEST_F(SignInScreensTest, ARememberedRiderWithAReaderSignsInWithTheFingerprintButton)
{
    auto reader = std::make_shared<VexloAuth::testing::FakeBioMetricIDAuth>();
    m_container =
        std::make_unique<AuthContainer>(*m_client, m_manager, m_container->videoURL(), "127.0.0.1",
                                        VexloApiUser::WebAuthenticationSessionFactory{}, [reader] { return reader; });
    bool signedIn = false;
    m_container->resolveDoLoginUseCase(kRider, kRiderPassword)
        ->execute([](LoginAlertsBuilder) { ADD_FAILURE() << "the sign-in was refused"; },
                  [&](bool loading) { signedIn = !loading; });
    ASSERT_TRUE(waitUntil([&] { return signedIn && UserIdPublished().get().has_value(); }));
    m_authentication = std::make_unique<Authentication>(*m_container);
    m_model = SignInViewFactory(*m_container, *m_authentication).makeAnAuthView();
    show();
    ASSERT_TRUE(waitUntil([&] { return m_model->reLoginVisible() && find("faceIdButton") != nullptr; }));
    auto* button = find("faceIdButton");
    ASSERT_TRUE(waitUntil([&] { return button->isVisible() && button->width() == 58; }));
    EXPECT_EQ(button->property("model").value<FaceIdButtonModel*>()->symbol(), QStringLiteral("touchid"));
    screenshot("entry-fingerprint.png");

    openLoginForm();
    ASSERT_TRUE(waitUntil([&] { return form().biometricButtonVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return find("biometricSlot")->width() == 58; }));
    screenshot("login-fingerprint.png");
    click(find("backButton"));
    ASSERT_TRUE(waitUntil([&] { return !m_model->showLogin(); }));

    auto* model = m_model->faceIdButton();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->animationAmount(), 1) << "the current value when the view subscribed";
    std::vector<int> turns;
    QObject::connect(model, &FaceIdButtonModel::animationAmountChanged,
                     [&] { turns.push_back(model->animationAmount()); });
    VexloApiUser::testing::userService().clearRecorded();
    model->press();
    reader->answer(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return turns.size() == 3 && !model->viewModel().animate.get(); }));
    // Toggled at the lookup, true when the sign-in starts, false when it ends.
    EXPECT_EQ(turns, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(model->turnAngle(), 4 * 360);
    EXPECT_FALSE(model->alertPresented());
    const auto recorded = VexloApiUser::testing::userService().recorded();
    EXPECT_EQ(std::ranges::count_if(recorded,
                                    [](const nlohmann::json& request) {
                                        return request.at("path") == "/auth/realms/vexlo/protocol/openid-connect/token";
                                    }),
              1);
}

TEST_F(SignInScreensTest, WrongPasswordShowsItsAlert)
{
    show();
    openLoginForm();
    type(input("usernameTextField"), QString::fromLatin1(kRider));
    type(input("passwordTextField"), QStringLiteral("wrong-password"));
    // The alert's texts are stored before it is announced: a view woken by it reads them.
    std::vector<QString> messagesWhenPresented;
    QObject::connect(&form(), &LoginFormModel::alertPresentedChanged, [&] {
        if (form().alertPresented()) {
            messagesWhenPresented.push_back(form().alertMessage());
        }
    });
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return form().alertPresented(); }));
    EXPECT_EQ(form().alertMessage(), QStringLiteral("login_error_access"));
    EXPECT_EQ(messagesWhenPresented, std::vector<QString>{QStringLiteral("login_error_access")});
    EXPECT_FALSE(UserIdPublished().get().has_value());
    auto* title = m_root->findChild<QObject*>(QStringLiteral("authAlertTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Could not log in"));
    auto* button = qobject_cast<QQuickItem*>(m_root->findChild<QObject*>(QStringLiteral("authAlertPrimary")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Ok!")) << "shown as written";
    screenshot("login-error.png");
    click(button);
    EXPECT_TRUE(waitUntil([&] { return !form().alertPresented(); }));
    // The password stays in its field after an attempt: Return tries it again.
    EXPECT_EQ(input("passwordTextField")->property("text").toString(), QStringLiteral("wrong-password"));
    EXPECT_TRUE(form().hasPassword());
    input("passwordTextField")->forceActiveFocus();
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return form().alertPresented(); }));
    const auto recorded = VexloApiUser::testing::userService().recorded();
    const auto signIns = std::ranges::count_if(recorded, [](const nlohmann::json& request) {
        return request.at("path") == "/auth/realms/vexlo/protocol/openid-connect/token";
    });
    EXPECT_EQ(signIns, 2) << "the second attempt sent the kept password";
}

TEST_F(SignInScreensTest, ThePasswordFieldIsNamedByItsLabelAndReadsOutOnlyWhatItShows)
{
    show();
    openLoginForm();
    auto* field = input("passwordTextField");
    type(field, QString::fromLatin1(kRiderPassword));
    const QString typed = QString::fromLatin1(kRiderPassword);
    auto* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    auto* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().focused);
    EXPECT_TRUE(accessible->parent() != nullptr && accessible->parent()->role() == QAccessible::Grouping);

    struct Case {
        const char* name;
        bool masked;
    };
    for (const auto& c : {Case{"masked", true}, Case{"shown by the eye button", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.masked) {
            auto* eye = QAccessible::queryAccessibleInterface(
                find("passwordTextField")->findChild<QQuickItem*>(QStringLiteral("eyeButton")));
            ASSERT_TRUE(eye != nullptr && eye->actionInterface() != nullptr);
            eye->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        EXPECT_EQ(accessible->state().passwordEdit, c.masked);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Password")) << "the label the field shows";
        const QString read = text->text(0, text->characterCount());
        EXPECT_EQ(read.size(), typed.size());
        // What a screen reader can read is what the field shows: the mask, or the password once
        // the rider has asked to see it.
        EXPECT_EQ(read == typed, !c.masked) << read.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Value), read);
    }
}

TEST_F(SignInScreensTest, ReminderDialogEditsTheFormsUserNameAndSends)
{
    show();
    openLoginForm();
    type(input("usernameTextField"), QString::fromLatin1(kRider));
    click(find("forgotPasswordButton"));
    ASSERT_TRUE(waitUntil([&] { return form().forgotPasswordPresented(); }));
    EXPECT_EQ(find("forgotUsernameField")->property("text").toString(), QString::fromLatin1(kRider));
    // In place once it has come up from the bottom edge: 16 from the form's sides, its buttons
    // sharing its width up to their looks' 384.
    auto* dialog = find("forgotPasswordDialog");
    auto* formView = find("loginView");
    ASSERT_TRUE(
        waitUntil([&] { return std::abs(dialog->mapToScene(QPointF(0, dialog->height() / 2)).y() - 450.0) < 1.0; }));
    EXPECT_EQ(dialog->width(), formView->width() - 32);
    auto* cancel = find("forgotCancelButton");
    auto* confirm = find("forgotConfirmButton");
    EXPECT_EQ(cancel->width(), confirm->width());
    EXPECT_GT(cancel->width(), 180.0);
    EXPECT_LE(cancel->width(), 384.0);
    screenshot("reminder.png");
    click(find("forgotConfirmButton"));
    ASSERT_TRUE(waitUntil([&] { return form().alertPresented(); }));
    EXPECT_FALSE(form().forgotPasswordPresented());
    EXPECT_EQ(form().alertTitle(), QStringLiteral("forgot_password_title"));
    // The reminder lets go of its request on the turn after its answer: run that turn too.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST_F(SignInScreensTest, BackButtonReturnsToTheEntryScreenAndANewFormStartsAfresh)
{
    show();
    openLoginForm();
    type(input("usernameTextField"), QStringLiteral("someone@vexlo.test"));
    click(find("backButton"));
    ASSERT_TRUE(waitUntil([&] { return !m_model->showLogin(); }));
    EXPECT_TRUE(find("buttonBar")->isVisible());
    click(find("login_title_text"));
    ASSERT_TRUE(m_model->showLogin());
    EXPECT_EQ(form().username(), QString());
}

TEST_F(SignInScreensTest, RegistrationOutcomeChoosesTheNextStep)
{
    static const auto lines =
        LogCentral::testing::RecordingSink::installed("com.vexlo.VexloAuth", LogCentral::LogLevel::debug);
    struct Row {
        std::optional<std::string> url;
        bool error;
        bool showLogin;
        /// The authorization callback's debug line the outcome writes first; empty: none.
        std::string authorizationLine;
    };
    const std::vector<Row> rows{
        {"vexlofitness://login?code=abc", false, true, "Authorization did complete"},
        // The test is case-sensitive.
        {"vexlofitness://Login", false, false, "Authorization did complete"},
        {std::nullopt, true, false, "Authorization failed: canceledLogin closed"},
        {std::nullopt, false, false, ""},
    };
    std::vector<QString> primaryWhenPresented;
    QObject::connect(m_model.get(), &AuthScreenModel::registerAlertPresentedChanged, [&] {
        if (m_model->registerAlertPresented()) {
            primaryWhenPresented.push_back(m_model->registerAlertPrimary());
        }
    });
    for (const auto& row : rows) {
        m_authentication->showLogin.set(false);
        m_model->dismissRegisterAlert();
        std::optional<Foundation::Url> url;
        if (row.url) {
            url = Foundation::Url::parse(*row.url).value();
        }
        std::optional<VexloApiUser::WebAuthenticationSessionError> error;
        if (row.error) {
            error = VexloApiUser::WebAuthenticationSessionError{
                VexloApiUser::WebAuthenticationSessionError::Code::canceledLogin, "closed"};
        }
        const auto before = lines->messages().size();
        m_model->handleRegisterResult(url, error);
        const auto written = lines->messages();
        EXPECT_EQ(written.size() > before ? written[before].text() : std::string(), row.authorizationLine)
            << row.url.value_or("(none)");
        EXPECT_EQ(m_model->showLogin(), row.showLogin) << row.url.value_or("(none)");
        EXPECT_EQ(m_model->registerAlertPresented(), !row.showLogin && (row.url || row.error));
        if (m_model->registerAlertPresented()) {
            // Both registered alerts: "log in" opens the form, cancel leaves the rider here.
            EXPECT_EQ(m_model->registerAlertPrimary(), QStringLiteral("main_login_button_text"));
            EXPECT_EQ(m_model->registerAlertSecondary(), QStringLiteral("ALERT.GENERAL.BTN.CANCEL"));
            m_model->pressRegisterAlertSecondary();
            EXPECT_FALSE(m_model->showLogin());
            m_model->handleRegisterResult(url, error);
            m_model->pressRegisterAlertPrimary();
            EXPECT_TRUE(m_model->showLogin());
            EXPECT_FALSE(m_model->registerAlertPresented());
        }
    }
    // Twice for each of the two rows that raise an alert, its label stored before the alert was
    // announced each time.
    EXPECT_EQ(primaryWhenPresented, std::vector<QString>(4, QStringLiteral("main_login_button_text")));
}
