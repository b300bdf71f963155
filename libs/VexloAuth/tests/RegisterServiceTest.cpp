/*
 * Checks how the registration page's address is built, when a page is opened, and which callback
 * may answer the caller. A session factory given to RegisterService replaces the browser sheet
 * with RecordedSession, and the records it fills stay in the fixture's m_sessions. Tests read the
 * state and the PKCE challenge back out of the recorded address and then play the browser by
 * calling the stored completion. The base address comes from the standard user defaults, which
 * SetUp replaces with an in-memory store, so a test that needs a page must set it before calling
 * the service.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "VexloAuth/RegisterService.h"

using namespace VexloAuth;
using VexloApiUser::WebAuthenticationSession;
using VexloApiUser::WebAuthenticationSessionError;

namespace {

// A browser sheet that records how it was opened; the test ends it.
class RecordedSession final : public WebAuthenticationSession {
public:
    // Held jointly by the session and the fixture. The service owns the session and may destroy it
    // when a newer page opens, while the test still has to read the fields and call the
    // completion.
    struct Record {
        std::string url;
        std::string scheme;
        bool ephemeral = false;
        bool started = false;
        bool cancelled = false;
        CompletionHandler completion;
    };
    explicit RecordedSession(std::shared_ptr<Record> record) : m_record(std::move(record)) {}
    void setPresentationContextProvider(std::weak_ptr<VexloApiUser::PresentationContextProviding>) override {}
    void setPrefersEphemeralWebBrowserSession(bool ephemeral) override { m_record->ephemeral = ephemeral; }
    // Assigns and returns the same true, so the service always sees a successful start.
    bool start() override { return m_record->started = true; }
    void cancel() override { m_record->cancelled = true; }

private:
    std::shared_ptr<Record> m_record;
};

class RegisterServiceTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the store starts empty and no base address
    // carries over from one test to another.
    void SetUp() override { Foundation::UserDefaults::setStandard(m_defaults); }
    void TearDown() override { Foundation::UserDefaults::setStandard(nullptr); }

    // The factory captures the fixture by pointer, so the service must not outlive it. The tests
    // keep the service as a local of the test body, which is gone before the fixture is.
    RegisterService makeService()
    {
        return RegisterService(
            nullptr, nullptr,
            [this](Foundation::Url url, std::string scheme, WebAuthenticationSession::CompletionHandler completion) {
                auto record = std::make_shared<RecordedSession::Record>();
                record->url = url.absoluteString();
                record->scheme = std::move(scheme);
                record->completion = std::move(completion);
                // Pushed in the order the pages are opened, so index 0 is the first press and
                // index 1 the second.
                m_sessions.push_back(record);
                return std::make_unique<RecordedSession>(record);
            });
    }

    std::shared_ptr<Foundation::UserDefaults> m_defaults = Foundation::UserDefaults::makeInMemory();
    std::vector<std::shared_ptr<RecordedSession::Record>> m_sessions;
};

TEST_F(RegisterServiceTest, RegistrationPageAddress)
{
    // The base address ends in a slash and the expected address has just one before "auth", so the
    // two parts are joined without doubling it.
    ASSERT_TRUE(m_defaults->set("k_BASE_URL_KEY_CLOAK", "http://127.0.0.1:8080/"));
    struct Row {
        std::optional<std::string> language;
        const char* locale;
    };
    // A missing language and an empty one both fall back to "en", so kc_locale is never left
    // blank.
    for (const Row& row : {Row{"de", "de"}, Row{std::nullopt, "en"}, Row{"", "en"}}) {
        const auto url = RegisterService::registerURL(row.language, "s1", "C1");
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(),
                  std::string("http://127.0.0.1:8080/auth/realms/vexlo/protocol/openid-connect/registrations"
                              "?redirect_uri=vexlofitness://login&client_id=vexlo-web&response_type=code"
                              "&kc_locale=") +
                      row.locale + "&state=s1&code_challenge=C1&code_challenge_method=S256");
    }
}

// No base address is set here, so no address can be built. The factory is not asked for a session,
// the caller's action stays silent and the service holds no session afterwards.
TEST_F(RegisterServiceTest, WithoutABaseAddressNothingStarts)
{
    auto service = makeService();
    bool called = false;
    service.call([&](auto, auto) { called = true; });
    EXPECT_TRUE(m_sessions.empty());
    EXPECT_FALSE(called);
    EXPECT_FALSE(service.authSession());
}

// The value of the query item `name` a session's page address carries.
std::string itemOf(const RecordedSession::Record& session, const std::string& name)
{
    // The leading "&" keeps the name from matching the tail of a longer one, and the "=" keeps
    // code_challenge from matching code_challenge_method. An item directly after the "?" is not
    // found this way, and none of the names asked for stands there.
    const auto at = session.url.find("&" + name + "=");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the "&", the name and the "=". For "state" that is 1 + 5 + 1 = 7 characters past the
    // match.
    const auto start = at + name.size() + 2;
    // For the last item, such as code_challenge_method, the search for the next "&" gives npos.
    // The length is then larger than what is left, and substr stops at the end of the text.
    return session.url.substr(start, session.url.find('&', start) - start);
}

std::string stateOf(const RecordedSession::Record& session)
{
    return itemOf(session, "state");
}

TEST_F(RegisterServiceTest, OnlyTheLatestPageAnswersAndItsCallbackMustCarryItsState)
{
    ASSERT_TRUE(m_defaults->set("k_BASE_URL_KEY_CLOAK", "http://127.0.0.1:8080/"));
    auto service = makeService();
    std::vector<std::string> outcomes;
    // Turns an answer into one string: the address if there is one, otherwise the error's
    // description. The rows below can then compare successes and refusals in the same way.
    const auto action = [&](std::optional<Foundation::Url> url, std::optional<WebAuthenticationSessionError> error) {
        outcomes.push_back(url ? url->absoluteString() : error ? error->localizedDescription : "none");
    };
    service.call(action);
    service.call(action);
    // Must hold before the elements are used, since the code below indexes both sessions directly.
    ASSERT_EQ(m_sessions.size(), 2u);
    // The second press lets the first page go without calling cancel on it, so the late completion
    // below is the one sign of its end.
    EXPECT_FALSE(m_sessions[0]->cancelled);
    for (const auto& session : m_sessions) {
        EXPECT_TRUE(session->started);
        EXPECT_TRUE(session->ephemeral);
        // The bare scheme without "://", the same one that the redirect_uri in the page address
        // begins with.
        EXPECT_EQ(session->scheme, "vexlofitness");
        EXPECT_EQ(stateOf(*session).size(), 22u) << session->url;
        // The page's code is bound to a PKCE challenge (S256: 43 base64url characters).
        EXPECT_EQ(itemOf(*session, "code_challenge").size(), 43u) << session->url;
        EXPECT_EQ(itemOf(*session, "code_challenge_method"), "S256") << session->url;
    }
    // A challenge shared by two pages would let the code of one be redeemed with the verifier of
    // the other.
    EXPECT_NE(itemOf(*m_sessions[0], "code_challenge"), itemOf(*m_sessions[1], "code_challenge"));
    const auto first = stateOf(*m_sessions[0]);
    const auto second = stateOf(*m_sessions[1]);
    EXPECT_NE(first, second);

    // The first page, released by the second press, ends cancelled: the rider hears nothing of it.
    m_sessions[0]->completion(
        std::nullopt, WebAuthenticationSessionError{WebAuthenticationSessionError::Code::canceledLogin, "closed"});
    EXPECT_TRUE(outcomes.empty());

    struct Row {
        std::string callback;
        std::string outcome;
    };
    // The accepted row comes back with a slash after "login", added when the parsed address is
    // written out again. The refused rows carry the first page's state, no state, and the right
    // state with an "x" appended, so the whole value has to match and not just its beginning.
    const std::vector<Row> rows{
        {"vexlofitness://login?code=abc&state=" + second, "vexlofitness://login/?code=abc&state=" + second},
        {"vexlofitness://login?code=abc&state=" + first, "state mismatch"},
        {"vexlofitness://login?code=abc", "state mismatch"},
        {"vexlofitness://login?code=abc&state=" + second + "x", "state mismatch"},
    };
    for (const auto& row : rows) {
        // The same completion is called once per row, so the list is emptied first and holds
        // exactly one outcome afterwards.
        outcomes.clear();
        m_sessions[1]->completion(Foundation::Url::parse(row.callback).value(), std::nullopt);
        EXPECT_EQ(outcomes, (std::vector<std::string>{row.outcome})) << row.callback;
    }
    // An error of the latest page reaches the caller unchanged.
    outcomes.clear();
    m_sessions[1]->completion(
        std::nullopt, WebAuthenticationSessionError{WebAuthenticationSessionError::Code::canceledLogin, "closed"});
    // The same error on the first page was swallowed above. What differs is that this page is the
    // latest one.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"closed"}));
}

} // namespace
