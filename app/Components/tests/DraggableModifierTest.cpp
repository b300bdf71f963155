/*
 * Checks a drag-to-dismiss modifier by feeding it press, change and release calls and reading back
 * its offsets. A drag starts once the pointer has moved far enough, and the view then follows it
 * along one axis. The release either snaps back to zero or throws the view 1024 points away. A
 * throw also runs the action 300 ms later, through the main queue, which the fixture ties to a
 * virtual clock.
 */
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "Components/DraggableModifier.h"
#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"

namespace VexloComponents {
namespace {

using Direction = DraggableModifier::Direction;
using Size = DraggableModifier::Size;
using namespace std::chrono_literals;

class DraggableModifierTest : public ::testing::Test {
protected:
    DraggableModifierTest() : m_binding(Dispatch::DispatchQueue::bindMain(m_main).value()) {}

    Dispatch::VirtualTimeScheduler m_main;
    // Declared after the scheduler it is bound to, so it is created later and destroyed first.
    Dispatch::MainQueueBinding m_binding;
    int m_runs = 0;
};

TEST_F(DraggableModifierTest, AReleaseThrowsOnlyBeyond250PointsDownAndMovesAlongItsAxisOnly)
{
    struct Row {
        const char* name;
        Direction direction;
        Size release;
        Size offsetAfter; // what the view shows after the release
        Size storedAfter; // the whole stored offset
        bool throws;
    };
    // Only the downward distance decides, whatever the direction. In the last row, 251 down
    // exceeds 250, so the width becomes 1024 and the stored height stays 251, while the visible
    // offset shows the width alone. In the row before it, 600 sideways with 40 down snaps back.
    const Row rows[] = {
        {"exactly 250 down snaps back", Direction::vertical, {0, 250}, {0, 0}, {0, 0}, false},
        {"250.5 down throws", Direction::vertical, {0, 250.5}, {0, 1024}, {0, 1024}, true},
        {"far upwards snaps back", Direction::vertical, {0, -900}, {0, 0}, {0, 0}, false},
        {"diagonal throw keeps the stored width", Direction::vertical, {120, 300}, {0, 1024}, {120, 1024}, true},
        {"sideways only snaps back", Direction::horizontal, {600, 40}, {0, 0}, {0, 0}, false},
        {"horizontal thrown by a downward pull", Direction::horizontal, {5, 251}, {1024, 0}, {1024, 251}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int runs = 0;
        DraggableModifier modifier(row.direction, [&runs] { ++runs; });
        modifier.press();
        modifier.change(row.release);
        modifier.release(row.release);
        EXPECT_EQ(modifier.offset(), row.offsetAfter);
        EXPECT_EQ(modifier.draggedOffset(), row.storedAfter);
        // Stops one millisecond short of the delay to show that the action does not run early. The
        // full 300 ms pass within each row, so the action never outlives the counter it refers to.
        m_main.advance(299ms);
        EXPECT_EQ(runs, 0);
        m_main.advance(1ms);
        EXPECT_EQ(runs, row.throws ? 1 : 0);
    }
}

TEST_F(DraggableModifierTest, TheViewFollowsTheDragAlongItsAxisOnceThePointerHasMoved10Points)
{
    DraggableModifier vertical(Direction::vertical, [this] { ++m_runs; });
    vertical.press();
    // The distance is measured across both axes: the square root of 36 + 49 is about 9.2, below
    // 10.
    vertical.change({6, 7}); // 9.2 points: not a drag yet
    EXPECT_FALSE(vertical.isDragging());
    EXPECT_EQ(vertical.offset(), (Size{0, 0}));
    vertical.change({30, 40});
    EXPECT_TRUE(vertical.isDragging());
    EXPECT_EQ(vertical.offset(), (Size{0, 40}));
    EXPECT_EQ(vertical.draggedOffset(), (Size{30, 40})); // the sideways part is kept, unseen
    vertical.change({3, 4});                             // back near the start: still a drag, and followed
    EXPECT_EQ(vertical.offset(), (Size{0, 4}));

    DraggableModifier horizontal(Direction::horizontal, [this] { ++m_runs; });
    horizontal.press();
    horizontal.change({-50, 20});
    EXPECT_EQ(horizontal.offset(), (Size{-50, 0}));

    // A press that never moves 10 points is not a drag: its release changes nothing.
    DraggableModifier still(Direction::vertical, [this] { ++m_runs; });
    still.press();
    still.change({0, 9});
    still.release({0, 9});
    EXPECT_EQ(still.draggedOffset(), (Size{0, 0}));
    m_main.advance(1s);
    EXPECT_EQ(m_runs, 0);
}

TEST_F(DraggableModifierTest, TheActionRunsAfterTheThrowOncePerReleaseEvenWhenTheModifierIsGone)
{
    // A value no throw produces, so an action that did not run cannot pass the last check.
    Size offsetWhenRun{-1, -1};
    {
        auto modifier = std::make_unique<DraggableModifier>(Direction::vertical, [this] { ++m_runs; });
        modifier->press();
        // No change() came before: the release's own 400 points are enough to count as a drag and
        // to throw.
        modifier->release({0, 400});
        EXPECT_EQ(modifier->offset(), (Size{0, 1024}));
        // A new drag on a thrown view starts over from that drag's translation.
        modifier->press();
        modifier->change({0, 20});
        EXPECT_EQ(modifier->offset(), (Size{0, 20}));
        // Only 260 points from the new press, yet a second throw. The first action is still
        // pending and must not be replaced, hence two runs below.
        modifier->release({0, 260});
    }
    m_main.advance(300ms);
    EXPECT_EQ(m_runs, 2);

    // The offset is already thrown when the action runs.
    DraggableModifier* self = nullptr;
    // The action needs the modifier it belongs to, so it goes through a pointer that is filled in
    // after construction and before any release.
    DraggableModifier modifier(Direction::horizontal, [&self, &offsetWhenRun] { offsetWhenRun = self->offset(); });
    self = &modifier;
    modifier.press();
    modifier.release({0, 300});
    m_main.advance(300ms);
    EXPECT_EQ(offsetWhenRun, (Size{1024, 0}));
}

} // namespace
} // namespace VexloComponents
