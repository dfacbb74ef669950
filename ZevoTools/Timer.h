#pragma once
// A named countdown driven by the tick scheduler. Made through Timer::Create, which registers it
// for the frame step at once; it counts down by frame time and, once 0.01 s or less is left,
// runs its end callback and then either starts again from DefaultTime (OtoReset) or leaves the
// scheduler.
//
// Stop() freezes the countdown, not the firing: a stopped timer that is due still fires. A timer
// without an end callback counts down to 0 and stays registered, due, doing nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/ITickable.h"

namespace ZevoTools {

class Timer : public Update::ITickable {
  struct Key {};  // only Create makes timers: a timer must be owned by the scheduler's list

 public:
  /// Due at or below this many seconds left.
  static constexpr float kThreshold = 0.01f;

  /// Makes a timer and registers it for the frame step.
  static std::shared_ptr<Timer> Create(float defaultTime, std::int32_t calledObjectId = 0, bool OtoReset = false,
                                       Callback endAction = {}, std::string name = "");
  /// The same, with the end callback second.
  static std::shared_ptr<Timer> Create(float defaultTime, Callback endAction, std::int32_t calledObjectId = 0,
                                       bool OtoReset = false, std::string name = "");

  /// Made through Create only (the key says so), which registers it.
  Timer(Key, float defaultTime, Callback endAction, std::int32_t calledObjectId, bool OtoReset, std::string name);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void Tick() override;                                                ///< counts down, fires when due
  std::int32_t InstanceId() const override { return calledObjectId; }  ///< calledObjectId
  void Start() { update = true; }                                      ///< resumes the countdown
  void Stop() { update = false; }                                      ///< freezes the countdown
  void Reset() { _time = clampTime(DefaultTime); }                     ///< back to DefaultTime
  bool TimeHasCome() const { return _time <= kThreshold; }             ///< 0.01 s or less left
  void Dispose();                                                      ///< leaves the scheduler

  float time() const { return _time; }                     ///< seconds left
  void setTime(float value) { _time = clampTime(value); }  ///< negative (or NaN) stores 0
  bool running() const { return update; }                  ///< whether the countdown runs

  float DefaultTime;            ///< where the timer starts and resets
  const std::string name;       ///< a label for other code; the timer never reads it
  std::int32_t calledObjectId;  ///< what InstanceId() returns
  bool OtoReset;                ///< start again after firing (else leave the scheduler)

 private:
  static float clampTime(float t) { return t > 0 ? t : 0.0f; }

  Callback EndAction;  // may be empty
  float _time;
  bool update = true;
};

}  // namespace ZevoTools
