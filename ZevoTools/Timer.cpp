/*
 * Runs a countdown in seconds that the scheduler advances through Tick. Create builds the shared
 * object and then registers it; Tick subtracts the frame time, fires the callback when due, and
 * either reloads the time or has Dispose remove the timer.
 */
#include "ZevoTools/Timer.h"

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"

namespace ZevoTools {

std::shared_ptr<Timer> Timer::Create(float defaultTime, std::int32_t calledObjectId, bool OtoReset, Callback endAction,
                                     std::string name) {
  auto timer = std::make_shared<Timer>(Key{}, defaultTime, std::move(endAction), calledObjectId, OtoReset,
                                       std::move(name));
  Update::ZevoUpdate::Register(timer, Update::UpdateType::normal);
  return timer;
}

std::shared_ptr<Timer> Timer::Create(float defaultTime, Callback endAction, std::int32_t calledObjectId, bool OtoReset,
                                     std::string name) {
  return Create(defaultTime, calledObjectId, OtoReset, std::move(endAction), std::move(name));
}

Timer::Timer(Key, float defaultTime, Callback endAction, std::int32_t calledObjectId, bool OtoReset, std::string name)
    : DefaultTime(defaultTime),
      name(std::move(name)),
      calledObjectId(calledObjectId),
      OtoReset(OtoReset),
      EndAction(std::move(endAction)),
      _time(clampTime(defaultTime)) {}

void Timer::Tick() {
  // Clamping makes a zero or negative DefaultTime due at the first Tick.
  if (update) _time = clampTime(_time - engine::Time::deltaTime());
  if (_time > kThreshold) return;
  if (!EndAction) return;
  // The value read before the callback decides, even if the callback changes OtoReset.
  const bool again = OtoReset;
  // A one-shot timer leaves the scheduler even if the callback resets it. A repeating one restarts
  // from the full DefaultTime, so overshoot is not carried over.
  EndAction();
  if (!again) Dispose();
  else _time = clampTime(DefaultTime);
}

void Timer::Dispose() { Update::ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools
