#pragma once

#include <gtest/gtest.h>

#include "TestSupport/QmlWarnings.h"

namespace TestSupport {

/// For a GoogleTest program that loads QML: each test fails on the QML warnings printed while it
/// ran (`QmlWarning`), each named. Call once, after `InitGoogleTest`.
inline void failTestsOnQmlWarnings()
{
    class Listener final : public ::testing::EmptyTestEventListener {
    public:
        void OnTestStart(const ::testing::TestInfo& /*test*/) override { m_watch.clear(); }
        // A failure added here still counts for the test (GoogleTest's leak-checker sample does
        // the same); listeners end in reverse order, so this runs before the result is printed.
        void OnTestEnd(const ::testing::TestInfo& /*test*/) override
        {
            for (const auto& failure : m_watch.failures()) {
                ADD_FAILURE() << "a QML warning (" << nameOf(classifyQmlMessage(failure)).toStdString()
                              << "): " << failure.toStdString();
            }
            m_watch.clear();
        }

    private:
        QmlWarningWatch m_watch;
    };
    // The listener list owns what it is given.
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

} // namespace TestSupport
