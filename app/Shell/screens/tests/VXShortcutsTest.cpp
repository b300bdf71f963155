/*
 * Checks the key behind each keyboard shortcut, its lack of modifiers and its text form.
 */
#include <gtest/gtest.h>

#include "VXShortcuts.h"

namespace VexloShell {
namespace {

using Keyboard = VXShortcuts::Keyboard;

TEST(VXShortcutsTest, EachCaseHasItsPlainKey)
{
    struct Case {
        Keyboard shortcut;
        int key;
        const char* text;
    };
    const Case cases[] = {
        {Keyboard::gearUP, Qt::Key_M, "M"},
        {Keyboard::gearDown, Qt::Key_N, "N"},
        {Keyboard::menuInGame, Qt::Key_Less, "<"},
        {Keyboard::playOrPause, Qt::Key_Space, "Space"},
        {Keyboard::endSession, Qt::Key_Escape, "Esc"},
    };
    // Ties the table to the full list of cases, so a shortcut added without a row here fails.
    ASSERT_EQ(std::size(cases), VXShortcuts::allCases.size());
    VXShortcuts shortcuts;
    for (const auto& c : cases) {
        const auto sequence = VXShortcuts::keyEquivalent(c.shortcut);
        // One key and not a chord of several; asserted first because the next lines read element
        // 0.
        ASSERT_EQ(sequence.count(), 1);
        EXPECT_EQ(sequence[0].key(), c.key);
        EXPECT_EQ(sequence[0].keyboardModifiers(), Qt::NoModifier);
        EXPECT_EQ(VXShortcuts::modifiers(c.shortcut), Qt::NoModifier);
        // Portable text does not vary with platform or language, so the names can be compared
        // literally.
        EXPECT_EQ(sequence.toString(QKeySequence::PortableText).toStdString(), c.text);
    }
    EXPECT_EQ(shortcuts.menuInGame(), QStringLiteral("<"));
}

} // namespace
} // namespace VexloShell
