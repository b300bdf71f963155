/*
 * Checks that copies of a token share one cancelled state, that destroying a copy cancels nothing,
 * and that chaining passes a cancel on.
 */
#include <gtest/gtest.h>

#include "Dispatch/CancellationToken.h"

using Dispatch::CancellationToken;

TEST(CancellationToken, CopiesShareOneStateAndDestructionDoesNotCancel)
{
    CancellationToken token;
    {
        CancellationToken copy = token;
        EXPECT_FALSE(copy.isCancelled());
    }
    EXPECT_FALSE(token.isCancelled());
    CancellationToken copy = token;
    copy.cancel();
    EXPECT_TRUE(token.isCancelled());
}

TEST(CancellationToken, ChainCancelsTheDependentNowOrLater)
{
    CancellationToken live;
    CancellationToken laterDependent;
    live.chain(laterDependent);
    EXPECT_FALSE(laterDependent.isCancelled());
    live.cancel();
    EXPECT_TRUE(laterDependent.isCancelled());

    CancellationToken nowDependent;
    // `live` is already cancelled here, so chain() itself must cancel the dependent.
    live.chain(nowDependent);
    EXPECT_TRUE(nowDependent.isCancelled());
}
