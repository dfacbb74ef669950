/*
 * Forwards each static call to the TimeState of the current engine, looked up anew on every call,
 * so this code caches nothing. While inFixedStep is set, deltaTime, time and timeAsDouble answer
 * with the fixed-step values instead of the frame's.
 */
#include "engine/loop/Time.h"

#include <cmath>

#include "engine/loop/Engine.h"

namespace engine {
namespace {
TimeState& t() { return Engine::current().time(); }
}  // namespace

float Time::deltaTime() { return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(t().inFixedStep ? t().fixedTime : t().time); }
double Time::timeAsDouble() { return t().inFixedStep ? t().fixedTime : t().time; }
float Time::unscaledTime() { return static_cast<float>(t().unscaledTime); }
float Time::timeScale() { return t().timeScale; }
void Time::setTimeScale(float scale) {
  // Zero passes; a refused scale leaves the old one in force.
  if (std::isfinite(scale) && scale >= 0) t().timeScale = scale;
}
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
  // Zero is refused here, unlike for the time scale.
  if (std::isfinite(seconds) && seconds > 0) t().fixedDeltaTime = seconds;
}
int Time::targetFrameRate() { return t().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { t().targetFrameRate = fps; }
std::int64_t Time::frameCount() { return t().frameCount; }

}  // namespace engine
