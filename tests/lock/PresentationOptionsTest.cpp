/*
 * Checks how the lock and restore calls of a keeper become presentation options on a fake control.
 * Each keeper holds its own request in a shared PresentationRequests, which applies the union of
 * all requests and only when that union changes. The control records what reaches it, so the tests
 * can tell a request that was merely held from one that was applied.
 */
#include "lock/PresentationOptions.h"
#include "platform/fake/FakePresentationControl.h"

#include <gtest/gtest.h>

namespace {

using PresentationFlag::lockOptions;

class PresentationOptionsTest : public ::testing::Test {
protected:
    // Declared before requests, which refers to it and so must be built after it and destroyed
    // before it.
    FakePresentationControl control;
    PresentationRequests requests{control};
};

TEST_F(PresentationOptionsTest, LockActivatesFirstThenAppliesExactlyTheLockOptions) {
    EXPECT_EQ(lockOptions, 506u);
    PresentationOptions keeper(requests);
    EXPECT_FALSE(keeper.isLocked());

    keeper.lock();

    EXPECT_TRUE(keeper.isLocked());
    // Both actions land in one list, which is what proves their order.
    EXPECT_EQ(control.calls, QStringList({"activate", "apply 506"}));
    EXPECT_EQ(control.current(), 506u);
    EXPECT_EQ(requests.applied(), 506u);
}

TEST_F(PresentationOptionsTest, RestorePutsBackWhatWasHeldBeforeTheFirstLockSinceTheLastRestore) {
    PresentationOptions keeper(requests);

    keeper.lock();
    keeper.lock(); // must not save the lock options as "before"
    // Every lock activates again, even when the mask is already in force and is not applied anew.
    EXPECT_EQ(control.activations, 2);
    keeper.restore();
    EXPECT_FALSE(keeper.isLocked());
    EXPECT_EQ(keeper.current(), 0u);
    EXPECT_EQ(control.current(), 0u);

    // A restore without a lock holds nothing, and the next lock saves anew.
    keeper.restore();
    EXPECT_FALSE(keeper.isLocked());
    keeper.lock();
    EXPECT_TRUE(keeper.isLocked());
    EXPECT_EQ(control.current(), 506u);
    keeper.restore();
    EXPECT_EQ(control.current(), 0u);

    // Applied only when the union changed: not for the second lock or the idle restore.
    EXPECT_EQ(control.applied, QList<PresentationMask>({506, 0, 506, 0}));
}

TEST_F(PresentationOptionsTest, OneKeeperLettingGoLeavesTheOtherKeepersOptions) {
    PresentationOptions lock(requests);
    PresentationOptions lockdown(requests);

    lock.lock();
    lockdown.lock();
    lockdown.restore();
    // The other keeper still asks for 506, so the union stays the same.
    EXPECT_EQ(control.current(), 506u);
    lockdown.restore(); // without a lock: clears only its own request
    EXPECT_EQ(control.current(), 506u);

    lockdown.lock();
    lock.restore();
    EXPECT_EQ(control.current(), 506u);
    EXPECT_TRUE(lockdown.isLocked());
    lockdown.restore();
    EXPECT_EQ(control.current(), 0u);

    // Three locks and four restores reach the control as two changes: the first lock and the last
    // restore.
    EXPECT_EQ(control.applied, QList<PresentationMask>({506, 0}));
    EXPECT_EQ(control.activations, 3);
}

TEST_F(PresentationOptionsTest, UnionOfRequestersIsAppliedOnlyOnChange) {
    const auto other = requests.add();
    requests.request(other, PresentationFlag::hideDock);
    PresentationOptions keeper(requests);

    keeper.lock();
    EXPECT_EQ(control.current(), 506u);
    requests.request(other, 1024); // a flag outside the lock options still shows
    EXPECT_EQ(control.current(), 506u | 1024u);
    keeper.restore();
    EXPECT_EQ(control.current(), 1024u);
    requests.request(other, 1024);

    // hideDock alone is 2 and is already part of 506, so the lock gives 506. Adding 1024 gives
    // 1530, and the restore leaves 1024, since a new request replaces the requester's old one. The
    // repeated 1024 changes nothing.
    EXPECT_EQ(control.applied, QList<PresentationMask>({2, 506, 1530, 1024}));
}

TEST_F(PresentationOptionsTest, DestroyedKeeperGivesUpOnlyItsOwnOptions) {
    PresentationOptions lockdown(requests);
    {
        PresentationOptions lock(requests);
        lock.lock();
        lockdown.lock();
    }
    // The inner keeper died while locked, but lockdown still holds the same options.
    EXPECT_EQ(control.current(), 506u);
    {
        PresentationOptions lock(requests);
        lockdown.restore();
        lock.lock();
    }
    // This time lockdown let go first, so the inner keeper was the last holder and its destruction
    // clears the mask.
    EXPECT_EQ(control.current(), 0u);
    EXPECT_EQ(control.applied, QList<PresentationMask>({506, 0, 506, 0}));
}

} // namespace
