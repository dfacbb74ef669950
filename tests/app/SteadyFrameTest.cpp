// Level 1 played headless as the runner plays it: once the level has run a second, an idle frame
// (crowds walking and patrolling, pairs forming and parting) allocates nothing. Counted, not
// timed, by this program's counting allocator.

#define SKYFIST_COUNTING_ALLOCATOR_DEFINE
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/FrameAllocations.h"

TEST(SteadyFrame, AnIdleFrameOfLevelOneAllocatesNothingAfterItsFirstSecond) {
  engine::log::setStderrEnabled(false);
  const allocs::FrameCounts counts = allocs::countIdleFrames(44 * 12);
  engine::log::setStderrEnabled(true);
  ASSERT_EQ(counts.error, "");
  ASSERT_GT(counts.framesAfter(1.0), 400u);
  EXPECT_EQ(counts.allocationsAfter(1.0), 0u) << "first allocating frame " << counts.firstAllocatingFrameAfter(1.0)
                                              << " (SKYFIST_ALLOC_TRACE=1 prints the call stacks)";
}

// The careful autoplayer's recorded taps replayed to the win: punches, bursts, shakes, sounds,
// score labels, crowds let in. The level's one-off moments (the reward flight, from the box
// opening until the last object is home, and the level's end) are left out: the first time they
// make their objects and fill their pools. Every other frame after the first second allocates
// nothing.
TEST(SteadyFrame, AReplayedPlayOfLevelOneAllocatesNothingAfterItsFirstSecond) {
  engine::log::setStderrEnabled(false);
  const allocs::FrameCounts counts = allocs::countReplayedFrames();
  engine::log::setStderrEnabled(true);
  ASSERT_EQ(counts.error, "");
  ASSERT_EQ(counts.summary.result, "won");
  ASSERT_GT(counts.steadyFramesAfter(1.0), 200u);
  EXPECT_EQ(counts.steadyAllocationsAfter(1.0), 0u)
      << "frame:allocations " << counts.allocatingFramesAfter(1.0) << " (SKYFIST_ALLOC_TRACE=1 prints the call stacks)";
}
