// Scripted input: taps and keys at the edges of the frame range a script may name.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/loop/Input.h"

using namespace engine;

TEST(ScriptedInput, TapsAndKeysAtTheLastFramesNeverOverflow) {
  constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
  for (const std::int64_t frame : {kLast, kLast - 1}) {
    ScriptedInput script;
    script.tap(frame, {3, 4}, 5);
    script.key(frame, KeyCode::Space);
    RawInput in;
    script.poll(frame - 1, in);
    EXPECT_FALSE(in.pointerHeld) << frame;
    script.poll(frame, in);
    // The release falls on the last frame: down on kLast - 1, released on kLast.
    EXPECT_EQ(in.pointerHeld, frame != kLast) << frame;
    EXPECT_EQ(in.pointer, (Vec2{3, 4})) << frame;
  }
}
