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
public:
    explicit NavigationRequest(QUrl url) : m_url(std::move(url)) {}
    Q_INVOKABLE void reject() { ++rejected; }
    int rejected = 0;

private:
    QUrl m_url;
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
        NavigationRequest request{QUrl(QString::fromLatin1(address))};
        catcher.navigationRequested(&request);
        EXPECT_EQ(request.rejected, caught ? 1 : 0) << address;
        EXPECT_EQ(handed.has_value(), caught) << address;
        if (handed) {
            EXPECT_EQ(*handed, QUrl(QString::fromLatin1(address))) << address;
        }
    }
}

#include "CallbackCatcherTest.moc"
