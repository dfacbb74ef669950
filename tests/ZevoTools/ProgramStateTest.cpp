// The toolkit's program-wide state does not outlive the engine it was made under.

#include "ZevoTools/ProgramState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ZevoTools/Timer.h"
#include "ZevoTools/Tween/Tween.h"
#include "ZevoTools/Update/RegisterUpdate.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace {

using ZevoTools::Update::ZevoUpdate;

TEST(ToolkitProgramState, NothingMadeUnderOneEngineRunsUnderTheNext) {
  struct Case {
    const char* what;
    std::function<void(int& rings)> make;
  };
  const Case cases[] = {
      {"a repeating timer",
       [](int& rings) {
         // The final `true` makes it repeat, so it would go on ringing for as long as something
         // ticks it.
         ZevoTools::Timer::Create(
             0.1f, [&rings] { ++rings; }, 0, true);
       }},
      {"an update task",
       [](int& rings) { ZevoTools::Update::RegisterUpdate::UpdateWhile([&rings] { ++rings; }, [] { return true; }); }},
      {"a repeating timer of the tweens",
       [](int& rings) { ZevoTools::Tween::Timers::every(0.1f, [&rings] { ++rings; }); }},
      {"a late tween",
       [](int& rings) {
         // The duration of 100 far outlasts the 30 frames, so the tween is still under way when
         // the engine goes.
         ZevoTools::Tween::Tweens::value(0.0f, 1.0f, 100, [&rings](float) {
           ++rings;
         }).step(ZevoTools::Update::UpdateType::lateUpdate);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the first engine's scope, so a callback that survived would still count
    // into a live variable.
    int rings = 0;
    {
      // The end of this scope destroys the engine, and that must empty the shared task lists and
      // the tweens.
      engine::Engine first;
      c.make(rings);
      first.runFrames(30);
      // Shows that the thing really ran; otherwise the later check would pass for something that
      // never worked.
      ASSERT_GT(rings, 0);
    }
    EXPECT_TRUE(ZevoUpdate::Tasks.empty() && ZevoUpdate::LateTasks.empty() && ZevoUpdate::FixedTasks.empty());
    EXPECT_EQ(ZevoTools::Tween::Tweens::activeCount(), 0);
    const int before = rings;
    engine::Engine second;
    // Without it nothing might tick under the second engine, and leftovers would go unnoticed.
    ZevoUpdate::Checkinstance();  // a ticking component in the new engine
    second.runFrames(30);
    EXPECT_EQ(rings, before);
  }
}

TEST(ToolkitProgramState, ATaskMadeWithoutAnEngineIsDroppedWithAMessage) {
  engine::CapturedLog log;
  engine::log::setStderrEnabled(false);
  // The rest makes sense only if no engine is left over from an earlier test.
  ASSERT_EQ(engine::Engine::tryCurrent(), nullptr);
  auto timer = ZevoTools::Timer::Create(1.0f, [] {});
  const ZevoTools::Tween::Tween tween = ZevoTools::Tween::Timers::after(1.0f, [] {});
  engine::log::setStderrEnabled(true);
  EXPECT_TRUE(ZevoUpdate::Tasks.empty());
  // The caller still gets a handle it can query; it is simply inactive.
  EXPECT_FALSE(tween.isActive());
  EXPECT_TRUE(log.contains("no engine is running, the task is dropped"));
  EXPECT_TRUE(log.contains("no engine is running, the tween or timer is not made"));
}

}  // namespace
