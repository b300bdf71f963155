/*
 * Tests the two stored-login wrappers against an in-memory store. SetUp installs that store as the
 * standard one, so wrappers built without a store argument and the direct reads through m_defaults
 * see the same values.
 */
#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuth/UsernameLogged.h"

using namespace VexloAuth;

namespace {

class UserDefaultsWrappersTest : public ::testing::Test {
protected:
    void SetUp() override { Foundation::UserDefaults::setStandard(m_defaults); }
    void TearDown() override { Foundation::UserDefaults::setStandard(nullptr); }
    std::shared_ptr<Foundation::UserDefaults> m_defaults = Foundation::UserDefaults::makeInMemory();
};

TEST_F(UserDefaultsWrappersTest, UserIdentifierIsAUuidOrNothing)
{
    ASSERT_TRUE(m_defaults->set("userUUIDLogged", "not-a-uuid"));
    EXPECT_FALSE(UserIdPublished().get());
    EXPECT_FALSE(m_defaults->object("userUUIDLogged")) << "constructing removes a text that is no UUID";

    ASSERT_TRUE(m_defaults->set("userUUIDLogged", "4d88bcec-8ec9-5460-b148-4797504b0703"));
    UserIdPublished userId;
    ASSERT_TRUE(userId.get());
    // The text went in as lower case and is now upper case in the store itself, not just in the
    // wrapper's answer.
    EXPECT_EQ(m_defaults->string("userUUIDLogged").value(), "4D88BCEC-8EC9-5460-B148-4797504B0703");

    userId.set(std::nullopt);
    EXPECT_FALSE(m_defaults->object("userUUIDLogged"));
    EXPECT_FALSE(userId.get());
}

TEST_F(UserDefaultsWrappersTest, UserNameSurvivesConstructionAndNoneRemovesIt)
{
    UsernameLogged empty;
    EXPECT_FALSE(m_defaults->object("UsernameLogged"));

    // This temporary is destroyed at the end of the statement, so the next object can get the name
    // from the store alone.
    UsernameLogged("rider@vexlo.test");
    UsernameLogged again;
    EXPECT_EQ(again.get(), "rider@vexlo.test");
    again.set(std::nullopt);
    EXPECT_FALSE(UsernameLogged().get());
}

} // namespace
