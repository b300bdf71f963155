#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include <QObject>
#include <QUrl>

#include "CallbackCatcher.h"

using VexloWebAuthSession::CallbackCatcher;

namespace {

// Stands in for the engine's navigation request: the two members the catcher reaches by name.
class NavigationRequest final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url MEMBER m_url CONSTANT)
    Q_PROPERTY(int navigationType MEMBER m_type CONSTANT)
public:
    explicit NavigationRequest(QUrl url, int type = redirect) : m_url(std::move(url)), m_type(type) {}
    Q_INVOKABLE void reject() { ++rejected; }
    int rejected = 0;
    static constexpr int linkClicked = 0;
    static constexpr int redirect = 6;

private:
    QUrl m_url;
    int m_type;
};

} // namespace

const QUrl kPage(QStringLiteral("http://127.0.0.1:8080/auth/realms/vexlo/protocol/openid-connect/auth?x=1"));

// Only a navigation to the callback scheme is handed on, whatever led to it; it is refused, so
// the page stays where it is and the desktop never sees it.
TEST(CallbackCatcherTest, TheCallbackIsRefusedAndHandedOn)
{
    struct Case {
        const char* address;
        bool caught;
    };
    for (const auto& [address, caught] :
         {Case{"vexlofitness://login?code=abc&state=xyz", true}, Case{"VexloFitness://login?code=abc", true},
          Case{"http://127.0.0.1:8080/register", false}, Case{"https://example.com/vexlofitness://login", false},
          Case{"vexlofitnessx://login", false}}) {
        std::optional<QUrl> handed;
        CallbackCatcher catcher(QStringLiteral("vexlofitness"), kPage, [&handed](const QUrl& url) { handed = url; });
        NavigationRequest request{QUrl(QString::fromLatin1(address)), NavigationRequest::linkClicked};
        catcher.navigationRequested(&request);
        EXPECT_EQ(handed.has_value(), caught) << address;
        if (handed) {
            EXPECT_EQ(request.rejected, 1) << address;
            EXPECT_EQ(*handed, QUrl(QString::fromLatin1(address))) << address;
        }
    }
}

// The window stays on the origin it was opened for. Every other site and every other scheme is
// refused, a clicked link (which a page's script can fake) as much as a redirect: nothing is
// handed to the desktop's handlers.
TEST(CallbackCatcherTest, OnlyThePagesOwnOriginIsFollowed)
{
    struct Case {
        const char* address;
        bool followed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/auth/realms/vexlo/protocol/openid-connect/auth", true},
        {"HTTP://127.0.0.1:8080/legal/legal.json#top", true},
        {"http://127.0.0.1:8081/auth", false},
        {"http://localhost:8080/auth", false},
        {"https://127.0.0.1:8080/auth", false},
        {"http://user@127.0.0.1:8080/auth", false},
        {"https://identity.example/auth", false},
        {"mailto:help@vexlo.test", false},
        {"someapp://open?x=1", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"data:text/html,hi", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        for (const int type : {NavigationRequest::linkClicked, NavigationRequest::redirect, 5 /* other */}) {
            int handed = 0;
            CallbackCatcher catcher(QStringLiteral("vexlofitness"), kPage, [&handed](const QUrl&) { ++handed; });
            NavigationRequest request{QUrl(QString::fromLatin1(c.address)), type};
            catcher.navigationRequested(&request);
            EXPECT_EQ(request.rejected, c.followed ? 0 : 1) << c.address << " " << type;
            EXPECT_EQ(handed, 0) << c.address;
        }
    }
    // The network's authorization page on its own host is followed just as well.
    CallbackCatcher network(QStringLiteral("vexlofitness"), QUrl(QStringLiteral("https://network.example/oauth")),
                            [](const QUrl&) {});
    NavigationRequest decision{QUrl(QStringLiteral("https://network.example:443/oauth/decide")),
                               NavigationRequest::linkClicked};
    network.navigationRequested(&decision);
    EXPECT_EQ(decision.rejected, 0);
}

#include "CallbackCatcherTest.moc"
