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

// Only a navigation to the callback scheme is refused and handed on; the page's own ones go
// ahead untouched, so the refusal never reaches a link the rider follows.
TEST(CallbackCatcherTest, RefusesAndHandsOnOnlyTheCallbackScheme)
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
        CallbackCatcher catcher(QStringLiteral("vexlofitness"), [&handed](const QUrl& url) { handed = url; });
        // As clicked: the callback is caught whatever led to it.
        NavigationRequest request{QUrl(QString::fromLatin1(address)), NavigationRequest::linkClicked};
        catcher.navigationRequested(&request);
        EXPECT_EQ(request.rejected, caught ? 1 : 0) << address;
        EXPECT_EQ(handed.has_value(), caught) << address;
        if (handed) {
            EXPECT_EQ(*handed, QUrl(QString::fromLatin1(address))) << address;
        }
    }
}

// The view lets unknown schemes out to the desktop so the callback reaches the catcher without a
// click: any other scheme that is not the web's goes out only from a link the rider clicked.
TEST(CallbackCatcherTest, OtherSchemesLeaveOnlyFromAClickedLink)
{
    struct Case {
        const char* address;
        int type;
        bool refused;
    };
    for (const auto& [address, type, refused] : {Case{"mailto:help@vexlo.test", NavigationRequest::linkClicked, false},
                                                 Case{"mailto:help@vexlo.test", NavigationRequest::redirect, true},
                                                 Case{"someapp://open?x=1", NavigationRequest::redirect, true},
                                                 Case{"someapp://open?x=1", 5 /* other */, true},
                                                 Case{"https://example.com/next", NavigationRequest::redirect, false},
                                                 Case{"about:blank", NavigationRequest::redirect, false},
                                                 Case{"data:text/html,hi", NavigationRequest::redirect, false}}) {
        int handed = 0;
        CallbackCatcher catcher(QStringLiteral("vexlofitness"), [&handed](const QUrl&) { ++handed; });
        NavigationRequest request{QUrl(QString::fromLatin1(address)), type};
        catcher.navigationRequested(&request);
        EXPECT_EQ(request.rejected, refused ? 1 : 0) << address << " " << type;
        EXPECT_EQ(handed, 0) << address;
    }
}

#include "CallbackCatcherTest.moc"
